// Selection with the mouse: a press below the grid's top edge starts it, the
// release point chooses the cell, and releases outside the 30 cells choose
// nothing.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

// Each case pairs a mouse script with the entry that its last release should choose. The three
// suites below share this type and one test body, so adding a case needs only a new row.
struct SelectionCase {
    const char* name;
    // Must end with a line end, because the test appends "key esc" directly to it.
    std::string steps;
    int chosen;  // the entry whose command runs; -1 for none
    // GoogleTest finds this by argument lookup and prints the name in its messages instead of the
    // struct's bytes.
    friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

// Every ordinary entry is a waiting one that echoes its index, so stdout
// tells which one ran.
class EchoingMenuTest : public MenuTest {
protected:
    // Runs before each test body, so the data file is in place before the program starts and no
    // default menu is written instead.
    void SetUp() override
    {
        std::vector<Entry> entries;
        // Stops at 28: entry 29 is the exit cell, which runs no command, and menu_dat fills it in
        // by default.
        for (int i = 0; i < 29; ++i)
            entries.push_back({i, "y", "E" + std::to_string(i), dir.path().string(), "echo " + std::to_string(i)});
        write_menu(menu_dat(entries));
    }
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from MenuTest.
class SelectionTest : public EchoingMenuTest, public ::testing::WithParamInterface<SelectionCase> {};

// Keeps the button down between the two points, so a case can test where a selection starts apart
// from where it ends.
std::string press_move_release(Spot from, Spot to)
{
    return move_to(from) + "down\n" + move_to(to) + "up\n";
}

TEST_P(SelectionTest, ReleasePointChoosesTheEntry)
{
    const SelectionCase& c = GetParam();
    // The closing Esc ends the menu with status 69, whether or not an entry ran. The line on
    // standard input answers the prompt that follows a waiting command.
    RunResult r = run(c.steps + "key esc\n", {.stdin_text = "\n"});
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(r.status, 69) << r.err;
    if (c.chosen < 0) {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.count_prefix("spawn"), 0) << r.trace_text();
        // Choosing the exit cell also ends with 69 and spawns nothing, but it closes graphics
        // first; this count tells the two apart.
        EXPECT_EQ(r.count("graphics close"), 0) << r.trace_text();
        EXPECT_EQ(r.count_prefix("graphics open"), 1) << r.trace_text();
    } else {
        EXPECT_EQ(r.out, std::to_string(c.chosen) + "\n Enter to continue:  \n");
        EXPECT_EQ(r.count_prefix("spawn wait"), 1) << r.trace_text();
        // Graphics opens once at the start and again for the menu shown after the command.
        EXPECT_EQ(r.count_prefix("graphics open"), 2) << r.trace_text();
    }
}

// The edge cases follow from 79 x 59 cells counted from (79, 118), six to a row. A release at
// (158, 177) is column 79 / 79 = 1, row 59 / 59 = 1, so entry 1 * 6 + 1 = 7. At (552, 353) the
// divisions round down to column 5, row 3: entry 23, the last pixel before both next edges.
INSTANTIATE_TEST_SUITE_P(
    Chosen, SelectionTest,
    ::testing::Values(
        SelectionCase{"ClickInACell", click_entry(7), 7},
        SelectionCase{"PressInOneReleaseInAnother", press_move_release(cell_centre(0), cell_centre(7)), 7},
        SelectionCase{"ReleaseOnTheGridsTopEdgeLine", press_move_release(cell_centre(6), {200, 118}), 1},
        SelectionCase{"ReleaseOnTheGridsLeftEdgeLine", press_move_release(cell_centre(8), {79, 200}), 6},
        SelectionCase{"ReleaseOnAnInnerEdgeLine", press_move_release(cell_centre(0), {158, 177}), 7},
        SelectionCase{"ReleaseOnACellsLastPixel", press_move_release(cell_centre(0), {552, 353}), 23},
        SelectionCase{"HeldFromAboveIntoTheGrid", press_move_release({200, 100}, {200, 200}), 7},
        SelectionCase{"HeldOutAboveAndBackIn",
                      move_to(cell_centre(0)) + "down\nmove 100 100\n" + move_to(cell_centre(8)) + "up\n", 8},
        SelectionCase{"RightButton", move_to(cell_centre(3)) + "down right\nup right\n", 3},
        SelectionCase{"MiddleButton", move_to(cell_centre(4)) + "down middle\nup middle\n", 4}),
    CaseName());

// The top edge line counts differently for the two halves of a click: a press at y = 118 starts
// nothing, while a release there, as in the suite above, chooses from the first row.
INSTANTIATE_TEST_SUITE_P(
    NotStarted, SelectionTest,
    ::testing::Values(SelectionCase{"PressInTheTitleBar", "click 300 30\n", -1},
                      SelectionCase{"PressInTheGapBelowTheTitle", "click 100 100\n", -1},
                      SelectionCase{"PressOnTheGridsTopEdgeLine", "click 200 118\n", -1},
                      SelectionCase{"MovesWithoutButton", move_to(cell_centre(7)) + move_to(cell_centre(8)), -1}),
    CaseName());

// Releases outside the 30 cells: the click computation names another entry
// there (the first of the next row, the exit cell, entries past the table,
// or negative ones), so nothing may be chosen.
INSTANTIATE_TEST_SUITE_P(
    Ignored, SelectionTest,
    ::testing::Values(
        SelectionCase{"RightStripRow0", press_move_release(cell_centre(5), {556, 147}), -1},
        SelectionCase{"RightStripRow1", press_move_release(cell_centre(5), {556, 206}), -1},
        SelectionCase{"RightStripRow2", press_move_release(cell_centre(5), {560, 265}), -1},
        SelectionCase{"RightStripRow3", press_move_release(cell_centre(5), {556, 324}), -1},
        SelectionCase{"RightStripRow4", press_move_release(cell_centre(5), {556, 383}), -1},
        SelectionCase{"GridsRightEdgeLine", press_move_release(cell_centre(5), {553, 150}), -1},
        SelectionCase{"BottomStripColumn1", press_move_release(cell_centre(24), {100, 416}), -1},
        SelectionCase{"BottomStripColumn6", press_move_release(cell_centre(24), {500, 420}), -1},
        SelectionCase{"BottomRightCorner", press_move_release(cell_centre(24), {560, 420}), -1},
        SelectionCase{"GridsBottomEdgeLine", press_move_release(cell_centre(24), {300, 413}), -1},
        SelectionCase{"PressedInTheBottomStrip", "click 300 416\n", -1},
        SelectionCase{"PressedInTheRightStrip", "click 556 147\n", -1},
        SelectionCase{"MovedAboveTheGridHeld", press_move_release(cell_centre(0), {100, 100}), -1},
        SelectionCase{"MovedIntoTheTitleBarHeld", press_move_release(cell_centre(0), {300, 30}), -1},
        SelectionCase{"MovedAboveTheRightStripHeld", press_move_release(cell_centre(5), {556, 100}), -1}),
    CaseName());

// A dropped selection leaves the poll loop running: a following click still works.
TEST_F(EchoingMenuTest, ClickAfterAnIgnoredReleaseRunsItsEntry)
{
    // The first release computes to column 6 of row 0, which would be entry 6.
    RunResult r = run(press_move_release(cell_centre(5), {556, 147}) + click_entry(12) + "key esc\n",
                      {.stdin_text = "\n"});
    EXPECT_EQ(r.status, 69) << r.err;
    // Comparing the whole output also shows that the dropped release ran nothing, as its echo
    // would come before the 12.
    EXPECT_EQ(r.out, "12\n Enter to continue:  \n");
}

}  // namespace
