// The line editor of the entry form's text fields: key sequences against the
// text, the cursor, the mode and the tone, with every byte outside the field
// watched.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace {

using editor_test::EditorTest;

// The three text fields of entry 28, whose command lies right before the
// exit cell's WAIT.
enum class Field { label, directory, command };

struct FieldOf {
    char* text;
    int len;
    int item;
};

FieldOf field_of(Field f)
{
    BOXTYPE& box = BOXES[28];
    switch (f) {
    case Field::label: return {box.TEXT, 8, 0};
    case Field::directory: return {box.PATH, 50, 1};
    default: return {box.CMND, 13, 2};
    }
}

struct LineCase {
    const char* name;
    Field field;
    std::string before;
    std::string keys;
    editor_test::TextOutcome expected;
    int returns = 13;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LineEditor : public EditorTest, public testing::WithParamInterface<LineCase> {};

const std::string nine = "abcdefghi";                   // the label's LEN + 1
const std::string fourteen = "abcdefghijklmn";          // the command's LEN + 1
const std::string fifty_one = std::string(50, 'p') + "q";  // the directory's LEN + 1

TEST_P(LineEditor, GivesTheTextCursorAndModeAndWritesNothingOutsideTheField)
{
    const LineCase& c = GetParam();
    std::strcpy(BOXES[28].TEXT, "Label");
    std::strcpy(BOXES[28].PATH, "/some/dir");
    std::strcpy(BOXES[28].CMND, "run me");
    std::strcpy(BOXES[29].WAIT, "y");
    const FieldOf f = field_of(c.field);
    std::strcpy(f.text, c.before.c_str());
    ITEM = f.item;
    CURSR = 5;
    INSERT = 1;
    std::vector<char> table(reinterpret_cast<char*>(BOXES), reinterpret_cast<char*>(BOXES) + sizeof BOXES);
    const std::size_t from = static_cast<std::size_t>(f.text - reinterpret_cast<char*>(BOXES));
    const std::size_t to = from + static_cast<std::size_t>(f.len) + 2;

    press(c.keys);
    EXPECT_EQ(EDIT_LINE(f.text, f.len), c.returns);

    ASSERT_NE(std::memchr(f.text, 0, static_cast<std::size_t>(f.len) + 2), nullptr) << "the text ends in its field";
    expect_outcome(f.text, c.expected);
    EXPECT_EQ(ITEM, f.item);
    const char* now = reinterpret_cast<const char*>(BOXES);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i < from || i >= to) {
            ASSERT_EQ(now[i], table[i]) << "byte " << static_cast<long>(i) - static_cast<long>(from)
                                        << " from the field's start changed";
        }
    }
}

const LineCase line_cases[] = {
    // Overtype, the editor's start mode.
    {"TenIntoAnEmptyLabel", Field::label, "", "abcdefghij{enter}", {"abcdefghj", 8, 0, 0}},
    {"OvertypeReplaces", Field::label, "abc", "X{enter}", {"Xbc", 1, 0, 0}},
    {"OvertypeAtTheEndOfEightCharacters", Field::label, "abcdefgh", "{end}xy{enter}", {"abcdefghy", 8, 0, 0}},
    {"OvertypeAtLenPlusOneIsRefused", Field::label, nine, "{end}x{enter}", {nine, 9, 0, 1}},
    {"OvertypeAtLenPlusOneIsRefusedInTheDirectory", Field::directory, fifty_one, "{end}x{enter}", {fifty_one, 51, 0, 1}},
    {"OvertypeAtLenPlusOneIsRefusedInTheCommand", Field::command, fourteen, "{end}x{enter}", {fourteen, 14, 0, 1}},
    // Insert mode.
    {"InsertInTheMiddle", Field::label, "abc", "{right}{ins}X{enter}", {"aXbc", 2, 1, 0}},
    {"InsertAtTheEndOfSevenCharactersIsCutOff", Field::label, "abcdefg", "{end}{ins}x{enter}", {"abcdefg", 8, 1, 0}},
    {"FurtherInsertsThereDoNotShow", Field::label, "abcdefg", "{end}{ins}xyz{enter}", {"abcdefg", 8, 1, 0}},
    {"InsertAtTheFrontOfEightCharacters", Field::label, "abcdefgh", "{ins}x{enter}", {"xabcdef", 1, 1, 0}},
    {"InsertIntoLenPlusOneInTheLabel", Field::label, nine, "{ins}x{enter}", {"xabcdef", 1, 1, 0}},
    {"InsertIntoLenPlusOneInTheDirectory", Field::directory, fifty_one, "{ins}x{enter}", {"x" + std::string(48, 'p'), 1, 1, 0}},
    {"InsertIntoLenPlusOneInTheCommand", Field::command, fourteen, "{ins}x{enter}", {"xabcdefghijk", 1, 1, 0}},
    {"InsertAfterTheEndOfLenPlusOne", Field::label, nine, "{end}{ins}x{enter}", {"abcdefg", 9, 1, 0}},
    {"InsertTwiceStaysInInsertMode", Field::label, "ab", "{ins}{ins}x{enter}", {"xab", 1, 1, 0}},
    // Deleting to the left; the shift after End, Insert and a character at
    // LEN + 1 stops at the field's end.
    {"BackspaceClosesUp", Field::label, "abcdef", "{right}{right}{right}{bs}{enter}", {"abdef", 2, 0, 0}},
    {"DeleteIsBackspace", Field::label, "abcdef", "{end}{del}{del}{enter}", {"abcd", 4, 0, 0}},
    {"BackspaceAndDeleteAtZeroSoundTheTone", Field::label, "abc", "{bs}{del}{enter}", {"abc", 0, 0, 2}},
    {"BackspaceKeepsInsertMode", Field::label, "abc", "{end}{ins}{bs}{enter}", {"ab", 2, 1, 0}},
    {"BackspaceAfterTheCutLabel", Field::label, nine, "{end}{ins}x{bs}{enter}", {"abcdefg", 8, 1, 0}},
    {"DeleteAfterTheCutLabel", Field::label, nine, "{end}{ins}x{del}{del}{enter}", {"abcdefg", 7, 1, 0}},
    {"BackspaceAfterTheCutDirectory", Field::directory, fifty_one, "{end}{ins}x{bs}{enter}", {std::string(49, 'p'), 50, 1, 0}},
    {"BackspaceAfterTheCutCommand", Field::command, fourteen, "{end}{ins}x{bs}{bs}{enter}", {"abcdefghijkl", 12, 1, 0}},
    // Cursor keys; each leaves insert mode, also when refused.
    {"RightStopsAtTheEndOfTheText", Field::label, "ab", "{right}{right}{right}{enter}", {"ab", 2, 0, 1}},
    {"RightStopsAtLen", Field::label, nine, "{right}{right}{right}{right}{right}{right}{right}{right}{right}{enter}", {nine, 8, 0, 1}},
    {"EndReachesLenPlusOne", Field::label, nine, "{ins}{end}{enter}", {nine, 9, 0, 0}},
    {"EndOfAShortText", Field::directory, "/usr", "{end}{enter}", {"/usr", 4, 0, 0}},
    {"LeftFromTheEnd", Field::label, "abc", "{end}{left}{enter}", {"abc", 2, 0, 0}},
    {"LeftAtZeroSoundsTheToneAndLeavesInsertMode", Field::label, "abc", "{ins}{left}{enter}", {"abc", 0, 0, 1}},
    {"HomeLeavesInsertMode", Field::label, "abc", "{end}{ins}{home}{enter}", {"abc", 0, 0, 0}},
    // Esc.
    {"EscErases", Field::directory, "/usr/bin", "{end}{ins}{esc}{enter}", {"", 0, 0, 0}},
    {"EscOnAnEmptyText", Field::label, "", "{ins}{esc}{enter}", {"", 0, 0, 0}},
    // Refused keys: { | } ~, 127, every code from 128, control codes, the
    // extended keys the editor does not know, and the comma in every field.
    {"RefusedCharacters", Field::label, "a", "{123}{124}{125}{126}{127}{128}{130}{255}{9}{1}{enter}", {"a", 0, 0, 10}},
    {"UnknownExtendedKeys", Field::label, "a", "{0 60}{0 73}{0 58}{0 84}{0 133}{enter}", {"a", 0, 0, 5}},
    {"BlankAndZAreTheEndsOfTheRange", Field::directory, "", " z{enter}", {" z", 2, 0, 0}},
    // A blank first in the label, which the data file would not keep, is
    // refused as the comma is; elsewhere in it, and first in the other fields, it stays.
    {"BlankFirstInTheLabel", Field::label, "Files", " {ins} {enter}", {"Files", 0, 1, 2}},
    {"BlankFirstInAnEmptyLabel", Field::label, "", " {enter}", {"", 0, 0, 1}},
    {"DeletingBeforeABlankInTheLabel", Field::label, "a b", "{right}{bs}{right}{del}{enter}", {"ab", 1, 0, 1}},
    {"BlankInsideTheLabel", Field::label, "ab", "{right}{ins} {end} {enter}", {"a b ", 4, 0, 0}},
    {"BlankFirstInTheCommand", Field::command, "ls", "{ins} {enter}", {" ls", 1, 1, 0}},
    {"CommaInTheLabel", Field::label, "", "a,b{enter}", {"ab", 2, 0, 1}},
    {"CommaInTheDirectory", Field::directory, "", "/a,b{enter}", {"/ab", 3, 0, 1}},
    {"CommaInTheCommand", Field::command, "", "ls ,{ins},{enter}", {"ls ", 3, 1, 2}},
    // F1 draws the help panel and editing goes on.
    {"HelpThenTyping", Field::label, "", "{ins}{f1}x{enter}", {"x", 1, 1, 0}},
    // How the editor ends.
    {"DownIsEnter", Field::label, "ab", "x{down}", {"xb", 1, 0, 0}},
    {"Up", Field::label, "ab", "x{up}", {"xb", 1, 0, 0}, 72},
    {"F10", Field::command, "ab", "x{f10}", {"xb", 1, 0, 0}, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, LineEditor, testing::ValuesIn(line_cases), test_support::CaseName());

TEST_F(EditorTest, CtrlCEndsTheProgramWithStatusOne)
{
    ITEM = 0;
    EXPECT_EXIT(
        {
            press("ab{ctrl-c}");
            EDIT_LINE(BOXES[0].TEXT, 8);
        },
        testing::ExitedWithCode(1), "");
}

// The tone is 80 Hz for 300 ms.
TEST_F(EditorTest, ToneIsEightyHertzForThreeHundredMilliseconds)
{
    BEEP();
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"tone 80", "delay 300", "tone off"}));
}

// The value is redrawn after an edit only: a stray pixel in its area shows
// whether it was.
struct RedrawCase {
    const char* name;
    std::string keys;
    bool redrawn;
    friend void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }
};

class LineRedraw : public EditorTest, public testing::WithParamInterface<RedrawCase> {};

TEST_P(LineRedraw, HappensOnlyAfterTheTextWasEdited)
{
    std::strcpy(BOXES[0].PATH, "abc");
    ITEM = 1;
    setfillstyle(1, COLORFL);
    bar(76, 50, 484, 60);
    platform::runtime().picture.screen->set({484, 50}, 4);
    press(GetParam().keys + "{enter}");
    EDIT_LINE(BOXES[0].PATH, 50);
    EXPECT_EQ(menu_screen_test::pixel(484, 50), GetParam().redrawn ? COLORFL : 4);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineRedraw,
                         testing::Values(RedrawCase{"CursorKeysAndInsert", "{right}{end}{left}{home}{ins}", false},
                                         RedrawCase{"RefusedKeys", "{bs}~{0 60}{end}{right}", false},
                                         RedrawCase{"Help", "{f1}", false},
                                         RedrawCase{"Character", "x", true},
                                         RedrawCase{"Backspace", "{end}{bs}", true},
                                         RedrawCase{"Esc", "{esc}{esc}", true}),
                         test_support::CaseName());

}  // namespace
