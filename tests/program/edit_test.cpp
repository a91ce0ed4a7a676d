// Editing the menu in place, as a user sees it: the entry form and the title
// editor change menu.dat and the screen; Ctrl-C ends the program with the
// file as it was; F1 inside the form.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

class EditTest : public MenuTest {
protected:
    // What the program shows at start with this data file.
    Snapshot fresh_screen(const std::string& file, const std::string& name, const RunOptions& options = {}) const
    {
        write_menu(file);
        RunResult r = run("snap " + name + "\nkey esc\n", options);
        EXPECT_EQ(r.status, 69) << r.err;
        return snapshot(name);
    }
};

// A pixel drawn over in exclusive-or with the text colour 15, as a snapshot
// shows it: colour 0 appears as the background colour 7.
int xor_text(int shown)
{
    const int c = shown ^ 15;
    return c == 0 ? 7 : c;
}

// Insert over an entry, keys in the form, F10: the file holds exactly the
// new entry, and the repainted menu shows its label.
struct EntryCase {
    const char* name;
    Entry before;
    std::string keys;          // script steps in the form
    std::string after_line;    // the entry's line in the file afterwards
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class EntryEdit : public EditTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(EntryEdit, SavesExactlyTheNewEntryAndShowsItsLabel)
{
    const EntryCase& c = GetParam();
    const std::string before = menu_dat({c.before});
    write_menu(before);
    RunResult r = run(move_to(cell_centre(c.before.index)) + "key insert\n" + c.keys + "key f10\nsnap after.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;

    // The entry's line is line index + 2; every other line stays.
    std::string expected;
    std::size_t from = 0;
    for (int line = 1; line <= 31; ++line) {
        const std::size_t end = before.find("\r\n", from) + 2;
        expected += line == c.before.index + 2 ? c.after_line + "\r\n" : before.substr(from, end - from);
        from = end;
    }
    EXPECT_EQ(read_file(datfile()), expected);

    const Snapshot after = snapshot("after.txt");
    EXPECT_TRUE(after == fresh_screen(expected, "fresh.txt")) << "the menu is repainted with the new entry";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryEdit,
    testing::Values(
        EntryCase{"NewEntryInAnEmptyCell", {7, "n", "", "", ""},
                  "type Notes\nkey enter\ntype /tmp\nkey enter\ntype ls -l\nkey enter\ntype y\nkey enter\ntype Y\n",
                  "y y Notes,/tmp,ls -l,"},
        EntryCase{"ChangedEntry", {3, "y", "Files", "/home", "ls -l"},
                  "key end\ntype 2\nkey down\nkey end\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
                  "type tmp\nkey down\nkey esc\ntype df -h\nkey down\ntype n\n",
                  "n n Files2,/tmp,df -h,"},
        EntryCase{"InsertModeAndDelete", {12, "n", "Edit", "/etc", "vi"},
                  "key insert\ntype My\nkey up\nkey up\nkey up\nkey right\nkey right\nkey delete\nkey insert\ntype im\n",
                  "n n MyEdit,/etc,vim,"},
        EntryCase{"CommaAndLettersAfterZAreRefused", {0, "n", "", "", ""},
                  "type a,b{|}~\nkey enter\ntype /x,y\nkey 130\n", "n n ab,/xy,,"}),
    CaseName());

TEST_F(EditTest, TitleEditSavesTheTitleAndShowsItInTheTitleBar)
{
    const std::string before = default_menu_dat();
    write_menu(before);
    RunResult r = run("move 300 30\nkey insert\nkey esc\ntype Work menu\nkey enter\nsnap after.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    std::string expected = before;
    expected.replace(expected.find("DOS,Menu,,"), 10, "DOS,Work menu,,");
    EXPECT_EQ(read_file(datfile()), expected);
    EXPECT_TRUE(snapshot("after.txt") == fresh_screen(expected, "fresh.txt"));
}

// Ctrl-C in a text field ends the program with status 1; the file keeps
// what it held after the last save (a save would drop the extra line).
struct CtrlCCase {
    const char* name;
    std::string steps;
    friend void PrintTo(const CtrlCCase& c, std::ostream* os) { *os << c.name; }
};

class CtrlC : public EditTest, public testing::WithParamInterface<CtrlCCase> {};

TEST_P(CtrlC, EndsWithStatusOneAndTheFileAsBefore)
{
    const std::string before = default_menu_dat() + "extra\r\n";
    write_menu(before);
    RunResult r = run(GetParam().steps + "key ctrl-c\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(datfile()), before);
    EXPECT_TRUE(r.traced("exit 1")) << r.trace_text();
    EXPECT_EQ(r.count("graphics close"), 0) << "graphics stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CtrlC,
    testing::Values(CtrlCCase{"Label", move_to(cell_centre(0)) + "key insert\ntype abc\n"},
                    CtrlCCase{"Directory", move_to(cell_centre(0)) + "key insert\nkey enter\ntype /tmp\n"},
                    CtrlCCase{"Command", move_to(cell_centre(0)) + "key insert\nkey up\nkey up\nkey up\ntype ls\n"},
                    CtrlCCase{"AfterHelp", move_to(cell_centre(0)) + "key insert\nkey f1\n"},
                    CtrlCCase{"Title", "move 300 30\nkey insert\ntype Other\n"}),
    CaseName());

TEST_F(EditTest, CtrlCLosesOnlyTheChangesSinceTheLastSave)
{
    write_menu(default_menu_dat());
    RunResult r = run(move_to(cell_centre(0)) + "key insert\ntype Kept\nkey f10\n" + "key insert\ntype Lost\nkey ctrl-c\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(datfile()), menu_dat({{0, "n", "Kept", "", ""}}));
}

TEST_F(EditTest, CtrlCOnAYesNoLineMovesOnAsEnter)
{
    write_menu(default_menu_dat());
    RunResult r = run(move_to(cell_centre(0)) + "key insert\nkey up\nkey up\nkey ctrl-c\nkey ctrl-c\ntype X\n"
                      "key f10\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(datfile()), menu_dat({{0, "n", "X", "", ""}}));
}

// F1 inside the form draws the help panel in the form's drawing state: the
// same text as at the menu, the frames in the cursor's thick line and in
// exclusive-or. Editing goes on, and the repaint after the form removes the panel.
TEST_F(EditTest, HelpInsideTheFormStaysUntilTheFormEnds)
{
    write_menu(default_menu_dat());
    RunResult plain = run("key f1\nsnap plain.txt\nkey esc\n");
    ASSERT_EQ(plain.status, 69) << plain.err;
    RunResult r = run(move_to(cell_centre(0)) + "key insert\nsnap form.txt\nkey f1\nsnap help.txt\ntype Z\n"
                      "snap typed.txt\nkey f10\nsnap after.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    const Snapshot form = snapshot("form.txt"), help = snapshot("help.txt"), menu_help = snapshot("plain.txt");

    EXPECT_TRUE(help.same_inside(menu_help, 17, 416, 502, 472)) << "the panel's face and text";
    for (int x : {100, 200, 400}) {
        EXPECT_EQ(help.at(x, 414), xor_text(1)) << "the inner frame over the face, at x " << x;
        EXPECT_EQ(help.at(x, 415), xor_text(1)) << "the inner frame is 3 pixels thick, at x " << x;
        EXPECT_EQ(help.at(x, 411), xor_text(form.at(x, 411))) << "the outer frame over the grid box, at x " << x;
    }
    EXPECT_TRUE(help.same_outside(form, 12, 411, 515, 479)) << "F1 draws the panel only";
    EXPECT_TRUE(snapshot("typed.txt").same_inside(help, 12, 411, 515, 479)) << "the panel stays while editing";
    EXPECT_EQ(read_file(datfile()), menu_dat({{0, "n", "Z", "", ""}}));
    EXPECT_TRUE(snapshot("after.txt") == fresh_screen(read_file(datfile()), "fresh.txt"));
}

// While the form waits for a key, the cursor is under the edited position:
// solid in overtype, dotted in insert mode, and solid at position 0 on a y/n
// line whatever the text line before it ended with. Where it is, the pixels
// are those without it in exclusive-or with the text colour.
TEST_F(EditTest, FormCursorShowsWhereTheNextKeyGoes)
{
    write_menu(default_menu_dat());
    RunResult r = run(move_to(cell_centre(0)) + "key insert\ntype ab\nsnap solid.txt\nkey insert\nsnap dotted.txt\n"
                      "key enter\nsnap next.txt\nkey enter\nkey enter\nsnap wait.txt\nkey enter\nsnap fifth.txt\n"
                      "key f10\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    const Snapshot solid = snapshot("solid.txt"), dotted = snapshot("dotted.txt"), next = snapshot("next.txt"),
                   wait = snapshot("wait.txt"), fifth = snapshot("fifth.txt");

    // Position 2 of the label line: x 92 to 100, rows 48 to 50; the same
    // values without a cursor on that line once the form is on the next.
    for (int y = 48; y <= 50; ++y)
        for (int x = 92; x <= 100; ++x) {
            EXPECT_EQ(solid.at(x, y), xor_text(next.at(x, y))) << "solid at " << x << "," << y;
            const bool dot = (x - 92) % 4 < 2;
            EXPECT_EQ(dotted.at(x, y), dot ? xor_text(next.at(x, y)) : next.at(x, y)) << "dotted at " << x << "," << y;
        }
    // The Wait line, after a text line left in insert mode at position 2.
    for (int y = 78; y <= 80; ++y)
        for (int x = 76; x <= 84; ++x)
            EXPECT_EQ(wait.at(x, y), xor_text(fifth.at(x, y))) << "y/n cursor at " << x << "," << y;
    EXPECT_TRUE(wait.same_inside(fifth, 16, 71, 504, 77)) << "nothing else on the Wait line";
}

// The title cursor stands under the character at the cursor: a row of
// 18-pixel characters centred on the title, 15 pixels below its centre.
struct TitleCursorCase {
    const char* name;
    const char* adapter;
    std::string keys;
    int position;
    int row;
    friend void PrintTo(const TitleCursorCase& c, std::ostream* os) { *os << c.name; }
};

class TitleCursor : public EditTest, public testing::WithParamInterface<TitleCursorCase> {};

TEST_P(TitleCursor, IsUnderTheCharacterAtTheCursor)
{
    const TitleCursorCase& c = GetParam();
    RunOptions options{.env = {{"MENU_ADAPTER", c.adapter}}};
    const Snapshot plain = fresh_screen(default_menu_dat(), "plain.txt", options);
    RunResult r = run("move 300 30\nkey insert\n" + c.keys + "snap cursor.txt\nkey enter\nsnap after.txt\nkey esc\n", options);
    ASSERT_EQ(r.status, 69) << r.err;
    const Snapshot cursor = snapshot("cursor.txt");
    const int start = 319 - 9 * 4 + 18 * c.position;  // the title "Menu"
    for (int x = 80; x <= 552; ++x) {
        const bool under = x >= start && x <= start + 18;
        EXPECT_EQ(cursor.at(x, c.row), under ? 15 : plain.at(x, c.row)) << "x " << x;
    }
    EXPECT_TRUE(cursor.same_outside(plain, 0, c.row, 639, c.row)) << "the cursor is the only change";
    EXPECT_TRUE(snapshot("after.txt") == plain) << "Enter leaves the title bar without cursor";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TitleCursor,
    testing::Values(TitleCursorCase{"StartVga", "vga", "", 0, 45},
                    TitleCursorCase{"EndVga", "vga", "key end\n", 4, 45},
                    TitleCursorCase{"SecondEga", "ega", "key right\nkey insert\n", 1, 37},
                    TitleCursorCase{"EndEga", "ega", "key end\n", 4, 37}),
    CaseName());

}  // namespace
