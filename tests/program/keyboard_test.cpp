// The keyboard commands of the menu screen, the help panel and the screen
// blanker, as a user sees them.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

// The help panel: face (15, 414) to (504, 474), frames 2 pixels outside,
// shadow to (515, 485), on a 640 x 480 screen.
constexpr int face_left = 15, face_top = 414, face_right = 504, face_bottom = 474;

class KeyboardTest : public MenuTest {
protected:
    void SetUp() override { write_menu(default_menu_dat()); }
};

TEST_F(KeyboardTest, F1DrawsTheHelpPanelOverTheBottomOfTheMenu)
{
    RunResult r = run("snap menu.txt\nkey f1\nsnap help.txt\nkey f1\nsnap again.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    Snapshot menu = snapshot("menu.txt"), help = snapshot("help.txt");

    // The face: fill colour 1 with white text, framed in white.
    int text = 0;
    for (int y = face_top + 1; y < face_bottom; ++y)
        for (int x = face_left + 1; x < face_right; ++x) {
            int c = help.at(x, y);
            ASSERT_TRUE(c == 1 || c == 15) << "(" << x << ", " << y << ") is " << c;
            text += c == 15;
        }
    EXPECT_GT(text, 500);
    for (int x = face_left; x <= face_right; ++x) {
        EXPECT_EQ(help.at(x, face_top), 15) << "inner frame at x " << x;
        EXPECT_EQ(help.at(x, face_bottom + 2), 15) << "outer frame at x " << x;
    }
    EXPECT_EQ(help.at(510, 430), 8) << "shadow";
    EXPECT_EQ(help.at(510, 479), 8) << "shadow";

    // Text rows: the first line ends at y 429, an empty line follows, then
    // the other three (bottoms 449, 459, 469); all start at x 20.
    auto row_has_text = [&](int y) {
        for (int x = face_left + 1; x < face_right; ++x)
            if (help.at(x, y) == 15)
                return true;
        return false;
    };
    for (int y : {424, 427, 444, 454, 464})
        EXPECT_TRUE(row_has_text(y)) << "row " << y;
    for (int y : {416, 431, 436, 440, 471, 473})
        EXPECT_FALSE(row_has_text(y)) << "row " << y;
    for (int y = face_top + 1; y < face_bottom; ++y)
        for (int x = face_left + 1; x < 20; ++x)
            EXPECT_EQ(help.at(x, y), 1) << "left of the text at (" << x << ", " << y << ")";

    EXPECT_TRUE(help.same_outside(menu, 13, 412, 515, 485)) << "F1 draws the panel only";
    EXPECT_TRUE(snapshot("again.txt") == help) << "a second F1 draws the same panel";
}

TEST_F(KeyboardTest, HelpPanelIsTheSameAfterATitleEdit)
{
    RunResult plain = run("key f1\nsnap plain.txt\nkey esc\n");
    RunResult edited = run("move 300 30\nkey insert\nkey f10\nkey f1\nsnap edited.txt\nkey esc\n");
    ASSERT_EQ(plain.status, 69) << plain.err;
    ASSERT_EQ(edited.status, 69) << edited.err;
    EXPECT_TRUE(snapshot("edited.txt").same_inside(snapshot("plain.txt"), 13, 412, 515, 479));
}

TEST_F(KeyboardTest, OtherKeysChangeNothing)
{
    std::string with_extra_line = default_menu_dat() + "extra\r\n";
    write_menu(with_extra_line);
    // Views show the pointer: it is back after every key.
    RunResult r = run("move 200 200\nview before.txt\ntype abc\nkey enter\nkey f3\nkey home\nkey f10\n"
                      "key delete\nkey 0 200\nkey ctrl-c\nview after.txt\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(snapshot("after.txt") == snapshot("before.txt"));
    EXPECT_EQ(read_file(datfile()), with_extra_line) << "nothing was written";
    EXPECT_EQ(r.count_prefix("spawn"), 0);
}

// Insert works on what lies under the pointer. Lines after the 31st are
// never read and a write drops them, so the file shows whether anything was
// edited and saved.
struct InsertCase {
    const char* name;
    int x, y;
    bool saved;
    friend void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }
};

class InsertTest : public MenuTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, EditsAndSavesOnlyOverTheTitleOrAnEntry)
{
    const InsertCase& c = GetParam();
    write_menu(default_menu_dat() + "extra\r\n");
    RunResult r = run("move " + std::to_string(c.x) + " " + std::to_string(c.y) +
                      "\nkey insert\nkey f10\nsnap after.txt\nkey esc\n");
    SCOPED_TRACE("pointer at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(datfile()), default_menu_dat() + (c.saved ? "" : "extra\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, InsertTest,
    ::testing::Values(InsertCase{"Title", 300, 30, true},
                      InsertCase{"TitleBarsBottomEdgeLine", 300, 59, true},
                      InsertCase{"GapBelowTheTitle", 300, 100, false},
                      InsertCase{"GridsTopEdgeLine", 300, 118, true},
                      InsertCase{"FirstEntry", 100, 150, true},
                      InsertCase{"OnePixelRightOfTheLeftEdge", 80, 150, true},
                      InsertCase{"GridsLeftEdgeLine", 79, 150, false},
                      InsertCase{"LastOrdinaryEntry", 435, 383, true},
                      InsertCase{"ExitCell", 513, 383, false},
                      InsertCase{"GridsRightEdgeLine", 553, 150, false},
                      InsertCase{"RightStrip", 556, 150, false},
                      InsertCase{"GridsBottomEdgeLine", 300, 413, false},
                      InsertCase{"BottomStrip", 300, 418, false}),
    CaseName());

TEST_F(KeyboardTest, EntryEditRepaintsTheMenuButTitleEditLeavesTheRestAsItWas)
{
    // The help panel shows whether the screen was painted afresh.
    RunResult r = run("snap menu.txt\nkey f1\nsnap help.txt\n"
                      "move 300 30\nkey insert\nkey f10\nsnap title.txt\n" +
                      move_to(cell_centre(0)) + "key insert\nkey f10\nsnap entry.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(snapshot("title.txt") == snapshot("help.txt")) << "the panel stays after a title edit";
    EXPECT_TRUE(snapshot("entry.txt") == snapshot("menu.txt")) << "an entry edit repaints the menu";
}

TEST_F(KeyboardTest, F2SavesTheMenuAndRepaintsIt)
{
    write_menu(default_menu_dat() + "extra\r\n");
    // The help panel shows whether the screen was painted afresh; the click
    // is on the chooser's "Exit" button.
    RunResult r = run("snap menu.txt\nkey f1\nkey f2\nclick 440 30\nsnap after.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(snapshot("after.txt") == snapshot("menu.txt")) << "the menu is repainted";
    EXPECT_EQ(read_file(datfile()), default_menu_dat()) << "the menu is saved";
}

// The blank screen: colour 0 everywhere except the dark grey message, whose
// 400 x 16 pixels start at x 0..19 and end at a bottom line of 50..448.
void expect_blank(const Snapshot& s)
{
    ASSERT_EQ(s.height(), 480);
    int message = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            int c = s.at(x, y);
            if (c == 8) {
                ++message;
                ASSERT_TRUE(x < 420 && y >= 35 && y <= 448) << "message pixel at (" << x << ", " << y << ")";
            } else {
                ASSERT_EQ(c, 0) << "(" << x << ", " << y << ")";
            }
        }
    EXPECT_GT(message, 500);
}

// What a run with the blanker shows: snapshots of the menu (as menu.txt or
// the first of them shows it) and of the blank screen. Every run ends by Esc
// with status 69, has the blanker wander (delay 200), starts nothing and
// leaves the data file as it was.
struct BlankerCase {
    const char* name;
    std::string script;
    std::vector<std::string> menu_shown;
    std::vector<std::string> blank;
    friend void PrintTo(const BlankerCase& c, std::ostream* os) { *os << c.name; }
};

class BlankerTest : public KeyboardTest, public ::testing::WithParamInterface<BlankerCase> {};

TEST_P(BlankerTest, ShowsTheBlankScreenExactlyWhenItShould)
{
    const BlankerCase& c = GetParam();
    RunResult r = run(c.script);
    ASSERT_EQ(r.status, 69) << r.err;
    for (const std::string& name : c.menu_shown) {
        EXPECT_FALSE(snapshot(name).empty()) << name;
        EXPECT_TRUE(snapshot(name) == snapshot(c.menu_shown.front())) << name << " shows the menu";
    }
    for (const std::string& name : c.blank) {
        SCOPED_TRACE(name);
        expect_blank(snapshot(name));
    }
    EXPECT_GE(r.count("delay 200"), 1) << r.trace_text().substr(0, 2000);
    EXPECT_EQ(r.count_prefix("spawn"), 0);
    EXPECT_EQ(read_file(datfile()), default_menu_dat());
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, BlankerTest,
    ::testing::Values(
        // 1,299,999 passes go by with the menu shown; the next one blanks.
        BlankerCase{"StartsInThe1300000thPassAndAnyKeyBringsTheMenuBack",
                    "snap menu.txt\npolls 1299998\nsnap before.txt\npolls 1\nsnap blank.txt\n"
                    "key space\nsnap back.txt\nkey esc\n",
                    {"menu.txt", "before.txt", "back.txt"},
                    {"blank.txt"}},
        BlankerCase{"WaitsForTheFullCountAgainAfterAKey",
                    "snap menu.txt\npolls 1299000\nsnap early.txt\npolls 2000\nkey space\n"
                    "polls 1299000\nsnap again.txt\npolls 2000\nsnap blank.txt\nkey space\nkey esc\n",
                    {"menu.txt", "early.txt", "again.txt"},
                    {"blank.txt"}},
        BlankerCase{"PointerMovesAndKeysDoNotPutItOff",
                    "polls 700000\nmove 200 200\nkey space\nkey f3\npolls 600010\nsnap blank.txt\n"
                    "key space\nkey esc\n",
                    {},
                    {"blank.txt"}},
        BlankerCase{"PointerMovesDoNotEndTheBlankScreen",
                    "polls 1300000\nmove 200 200\nclick 300 300\nsnap blank.txt\nkey space\nkey esc\n",
                    {},
                    {"blank.txt"}}),
    CaseName());

// An extended key ends the blank screen with its first code; its second
// reaches the menu as an ordinary key, which does nothing unless it is 27.
struct WakeCase {
    const char* name;
    std::string step;
    friend void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }
};

class WakeTest : public MenuTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, KeyEndingTheBlankScreenHasNoOtherEffect)
{
    write_menu(default_menu_dat());
    // Views show the pointer: the menu comes back with it.
    RunResult r = run("view menu.txt\npolls 1300000\n" + GetParam().step + "\nview woken.txt\nkey esc\n");
    SCOPED_TRACE(GetParam().step);
    EXPECT_EQ(r.status, 69) << r.err;
    Snapshot woken = snapshot("woken.txt");
    ASSERT_FALSE(woken.empty()) << "the program ended before the menu came back";
    EXPECT_TRUE(woken == snapshot("menu.txt"));
    EXPECT_EQ(read_file(datfile()), default_menu_dat());
}

INSTANTIATE_TEST_SUITE_P(Keys, WakeTest,
                         ::testing::Values(WakeCase{"Esc", "key esc"}, WakeCase{"F1", "key f1"},
                                           WakeCase{"Insert", "key insert"}, WakeCase{"F2", "key f2"},
                                           WakeCase{"Letter", "type a"}),
                         CaseName());

TEST_F(KeyboardTest, ExtendedKeyWithScanCode27EndsTheBlankScreenAndThenTheProgram)
{
    RunResult r = run("polls 1300000\nkey 0 27\nsnap woken.txt\nkey space\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(snapshot("woken.txt").empty());
    EXPECT_EQ(r.count("graphics close"), 0) << r.trace_text().substr(0, 2000);
}

}  // namespace
