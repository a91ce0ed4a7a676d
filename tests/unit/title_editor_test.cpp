// The title editor: key sequences against the title, the cursor, the mode
// and the tone, with the exit cell's command after the title watched.
#include <cstring>
#include <ostream>
#include <string>

#include "editor_fixture.h"

namespace {

using editor_test::EditorTest;

// The expected part gives the title, the cursor, the insert mode and the number of tones in that
// order: {"Me--nu", 4, 1, 0} is cursor 4, still inserting, no tone.
struct TitleCase {
    const char* name;
    std::string before;
    std::string keys;
    editor_test::TextOutcome expected;
    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class TitleEditor : public EditorTest, public testing::WithParamInterface<TitleCase> {};

// These strings stand above the table because it is built from them, and globals of one source
// file are initialised in the order they are written.
const std::string fifty = std::string(50, 't');
const std::string forty_nine = std::string(49, 't');
const std::string fifty_one = fifty + "u";  // the longest title overtype can make

TEST_P(TitleEditor, GivesTheTitleCursorAndModeAndLeavesTheCommandAfterIt)
{
    const TitleCase& c = GetParam();
    // strcpy checks no length, so the field must hold the longest title used here, 51 characters
    // and the closing zero.
    std::strcpy(BOXES[29].PATH, c.before.c_str());
    std::strcpy(BOXES[29].CMND, "after");
    // EDIT_TITLE has to set both itself: rows whose keys neither move nor switch the mode expect
    // cursor 0 and overtype, not these values.
    CURSR = 7;
    INSERT = 1;

    press(c.keys);
    EXPECT_EQ(EDIT_TITLE(BOXES[29].PATH), 0);

    // An ASSERT leaves the test at once, so a title without its zero is not handed on to be read
    // as a string.
    ASSERT_NE(std::memchr(BOXES[29].PATH, 0, sizeof BOXES[29].PATH), nullptr) << "the title ends in its field";
    expect_outcome(BOXES[29].PATH, c.expected);
    // The whole field is compared, five letters and ten zeros, so a stray byte behind the word
    // shows too.
    EXPECT_EQ(std::string(BOXES[29].CMND, sizeof BOXES[29].CMND), std::string("after\0\0\0\0\0\0\0\0\0\0", 15));
}

// Insert mode cuts the title to 49 characters where overtype reaches 51: x put before 51 t leaves
// x and 48 of them. Each key list ends in {enter} or {f10}, on which the editor returns.
const TitleCase title_cases[] = {
    // Each character stored at position 50 sounds the tone, although it is stored.
    {"FiftyThreeIntoAnEmptyTitle", "", fifty + "uvw{enter}", {fifty + "w", 50, 0, 3}},
    {"FiftyFillTheTitleWithoutTone", "", fifty + "{enter}", {fifty, 50, 0, 0}},
    {"InsertAtTheEndOfFortyNine", forty_nine, "{end}{ins}xy{enter}", {forty_nine, 50, 1, 1}},
    {"InsertIntoFiftyOne", fifty_one, "{ins}x{enter}", {"x" + std::string(48, 't'), 1, 1, 0}},
    {"OvertypeAtFiftyOneIsRefusedWithOneTone", fifty_one, "{end}x{enter}", {fifty_one, 51, 0, 1}},
    {"BackspaceAfterTheCutTitle", fifty_one, "{end}{ins}x{bs}{del}{enter}", {forty_nine, 49, 1, 1}},
    {"InsertInTheMiddle", "Menu", "{right}{right}{ins}--{enter}", {"Me--nu", 4, 1, 0}},
    {"OvertypeAndEnd", "Menu", "{end}s{home}M{enter}", {"Menus", 1, 0, 0}},
    {"RightStopsAtTheEnd", "ab", "{right}{right}{right}{enter}", {"ab", 2, 0, 1}},
    {"LeftAtZero", "ab", "{ins}{left}{enter}", {"ab", 0, 0, 1}},
    {"BackspaceAndDeleteAtZero", "ab", "{bs}{del}{enter}", {"ab", 0, 0, 2}},
    {"EscErases", "Menu", "{end}{ins}{esc}New{enter}", {"New", 3, 0, 0}},
    {"UpAndDownAreRefused", "Menu", "{up}{down}{enter}", {"Menu", 0, 0, 2}},
    {"RefusedCharacters", "Menu", "{123}{126}{127}{130}{255}{9}{enter}", {"Menu", 0, 0, 6}},
    {"CommaIsRefused", "", "A,B{enter}", {"AB", 2, 0, 1}},
    {"HelpThenTyping", "", "{f1}Hi{enter}", {"Hi", 2, 0, 0}},
    {"F10EndsLikeEnter", "Menu", "X{f10}", {"Xenu", 1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Keys, TitleEditor, testing::ValuesIn(title_cases), test_support::CaseName());

TEST_F(EditorTest, CtrlCInTheTitleEndsTheProgramWithStatusOne)
{
    // The block runs in a child process, so its exit does not end the test run. The empty pattern
    // accepts whatever standard error holds.
    EXPECT_EXIT(
        {
            press("ab{ctrl-c}");
            EDIT_TITLE(BOXES[29].PATH);
        },
        testing::ExitedWithCode(1), "");
}

// The title editor ends with the title bar as the menu screen draws it.
TEST_F(EditorTest, TitleBarIsLeftWithoutCursor)
{
    std::strcpy(BOXES[29].PATH, "Old");
    // Overtyping starts on the d of Old and runs past the end, giving OlNew.
    press("{end}{left}New{enter}");
    EDIT_TITLE(BOXES[29].PATH);
    const auto edited = platform::runtime().picture.screen->pixels();
    // A full redraw from the stored title must change no pixel; a cursor left in the bar would
    // differ here.
    PAINTSCREEN();
    EXPECT_TRUE(platform::runtime().picture.screen->pixels() == edited);
}

}  // namespace
