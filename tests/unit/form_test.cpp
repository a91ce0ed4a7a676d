// The entry edit form: moving from line to line, the y/n field editor, and
// what stays in the entry when F10 ends the form.
#include <cstring>
#include <ostream>
#include <string>

#include "editor_fixture.h"

namespace {

using editor_test::EditorTest;
using menu_screen_test::pixel;

struct FormCase {
    const char* name;
    std::string keys;
    // The five strings from here on are what the entry must hold after the form ends. The starting
    // values are the same for every case and are set in the test.
    const char* text;
    const char* path;
    const char* cmnd;
    const char* wait;
    const char* parameter;
    int last_line;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class Form : public EditorTest, public testing::WithParamInterface<FormCase> {};

// The keys are queued first, because EDIT keeps reading them until F10 ends the form; every key
// list therefore closes with {f10}. WAIT and PARAMETER are not set here, so cases that leave them
// alone expect the "n" they start with.
TEST_P(Form, EditsTheLinesInTurnAndKeepsEveryChange)
{
    const FormCase& c = GetParam();
    BOXTYPE& box = BOXES[4];
    std::strcpy(box.TEXT, "Lab");
    std::strcpy(box.PATH, "/d");
    std::strcpy(box.CMND, "c");
    press(c.keys);
    EDIT(&box);
    EXPECT_STREQ(box.TEXT, c.text);
    EXPECT_STREQ(box.PATH, c.path);
    EXPECT_STREQ(box.CMND, c.cmnd);
    EXPECT_STREQ(box.WAIT, c.wait);
    EXPECT_STREQ(box.PARAMETER, c.parameter);
    EXPECT_EQ(ITEM, c.last_line);
}

const FormCase form_cases[] = {
    {"F10AtOnce", "{f10}", "Lab", "/d", "c", "n", "n", 0},
    {"EnterWalksThroughTheLines", "X{enter}Y{enter}Z{enter}y{enter}y{f10}", "Xab", "Yd", "Z", "y", "y", 4},
    {"DownAfterTheFifthLineGoesToTheFirst", "{down}{down}{down}{down}{down}X{f10}", "Xab", "/d", "c", "n", "n", 0},
    {"EnterOnTheFifthLineGoesToTheFirst", "{up}{enter}X{f10}", "Xab", "/d", "c", "n", "n", 0},
    {"UpOnTheFirstLineGoesToTheFifth", "{up}y{f10}", "Lab", "/d", "c", "n", "y", 4},
    {"UpWalksBackwardsRoundToTheFirst", "{up}{up}{up}{up}{up}X{f10}", "Xab", "/d", "c", "n", "n", 0},
    {"UpFromTheWaitLine", "{up}{up}y{up}Q{f10}", "Lab", "/d", "Q", "y", "n", 2},
    {"TextLinesStartAgainAtZeroInOvertype", "{end}{ins}{enter}{up}X{f10}", "Xab", "/d", "c", "n", "n", 0},
    {"CtrlCOnAYesNoLineIsEnter", "{up}{up}{ctrl-c}{ctrl-c}X{f10}", "Xab", "/d", "c", "n", "n", 0},
    {"F10OnAYesNoLine", "{up}{f10}", "Lab", "/d", "c", "n", "n", 4},
    {"EveryFieldChanged", "{esc}New{down}{esc}/tmp{down}{esc}ls -l{down}Y{down}N{f10}", "New", "/tmp", "ls -l", "y",
     "n", 4},
};

INSTANTIATE_TEST_SUITE_P(Keys, Form, testing::ValuesIn(form_cases), test_support::CaseName());

// The y/n field editor on the Wait line. Fields are two bytes, shown here
// as two characters.
struct YesNoCase {
    const char* name;
    std::string before;
    std::string keys;
    std::string after;
    int returns;
    int tones;
    friend void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.name; }
};

class YesNo : public EditorTest, public testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNo, StoresYOrNAndEndsTheLine)
{
    const YesNoCase& c = GetParam();
    char* answer = BOXES[4].WAIT;
    // Copies exactly two bytes and needs no terminator, so "QZ" can fill the whole field and show
    // which of the bytes the editor writes.
    std::memcpy(answer, c.before.data(), 2);
    ITEM = 3;
    // Position and insert mode start non-zero, so the zeros checked below must come from
    // EDIT_LOGIC.
    CURSR = 5;
    INSERT = 1;
    press(c.keys);
    EXPECT_EQ(EDIT_LOGIC(answer), c.returns);
    EXPECT_EQ(std::string(answer, 2), c.after);
    EXPECT_EQ(tones(), c.tones);
    EXPECT_EQ(CURSR, 0);
    EXPECT_EQ(INSERT, 0) << "a solid cursor under the value";
}

using namespace std::string_literals;

// The s suffix keeps the zero byte, making "n\0"s two characters long; without it the string would
// end after the letter and the two-byte comparison would fail. Refused keys cost one tone each:
// escape, backspace, space, 1 and code 130 make five.
const YesNoCase yes_no_cases[] = {
    {"LowerY", "n\0"s, "y{enter}", "y\0"s, 13, 0},
    {"UpperYStoresLowerY", "n\0"s, "Y{enter}", "y\0"s, 13, 0},
    {"LowerN", "y\0"s, "n{enter}", "n\0"s, 13, 0},
    {"UpperNStoresLowerN", "y\0"s, "N{enter}", "n\0"s, 13, 0},
    {"TheLastLetterCounts", "n\0"s, "yNy{enter}", "y\0"s, 13, 0},
    {"AnotherCharacterStaysUntilYOrN", "QZ", "x{enter}", "Q\0"s, 13, 1},
    {"AnotherCharacterGivesWayToY", "QZ", "y{enter}", "y\0"s, 13, 0},
    {"EnterAloneWritesNothing", "QZ", "{enter}", "QZ", 13, 0},
    {"RefusedKeys", "y\0"s, "{esc}{bs} 1{130}{enter}", "y\0"s, 13, 5},
    {"HelpAndOtherExtendedKeysAreRefused", "y\0"s, "{f1}{home}{end}{ins}{del}{0 60}{enter}", "y\0"s, 13, 6},
    {"CtrlCIsEnter", "y\0"s, "{ctrl-c}", "y\0"s, 13, 0},
    {"DownIsEnter", "y\0"s, "{down}", "y\0"s, 13, 0},
    {"Up", "y\0"s, "{up}", "y\0"s, 72, 0},
    {"F10", "y\0"s, "n{f10}", "n\0"s, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, YesNo, testing::ValuesIn(yes_no_cases), test_support::CaseName());

// F1 on a text line draws the help panel; on a y/n line it only sounds the tone.
TEST_F(EditorTest, HelpPanelComesFromTextLinesOnly)
{
    const int face_x = 20, face_y = Y__MAX - 40;  // inside the panel's face, left of its text
    // Up moves from the first line to the fifth, a y/n line, before F1 is pressed. This form has
    // to run before the other one, while the pixel still shows the menu and no panel has been
    // drawn over it.
    press("{up}{f1}{f10}");
    EDIT(&BOXES[0]);
    EXPECT_EQ(pixel(face_x, face_y), 0) << "the menu's background";
    EXPECT_EQ(tones(), 1);
    press("{f1}{f10}");
    EDIT(&BOXES[0]);
    EXPECT_EQ(pixel(face_x, face_y), COLORFL) << "the panel's face";
    EXPECT_EQ(tones(), 1);
}

}  // namespace
