// The colour chooser as a user meets it: F2, a colour button, a swatch,
// "Exit"; the data file written and the menu shown in the new colours.
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

// The chooser at 640 x 480: the buttons' band is y 11..47, the strip y
// 59..106 with swatch I from x 79 + 29 I; the sample area (79, 118)-(553, 413).
const std::string backgrnd = "click 140 30\n", fill = "click 240 30\n", foregrnd = "click 340 30\n",
                  exit_button = "click 440 30\n";
std::string swatch(int colour) { return "click " + std::to_string(79 + 29 * colour + 14) + " 80\n"; }

// Entries with blanks, an empty field and a long title, so that every byte
// of the entry lines shows whether it was written back as it was.
std::string entries_in(const char* colours)
{
    return menu_dat({{0, "y", "Files", "/", "ls -l $HOME"},
                     {7, "n", "Two ", "d:\\sub dir", " x y "},
                     {29, "n", "Exit", "Everyday commands", ""}},
                    colours);
}
const std::string entries = entries_in("7 1 15");

std::string after_first_line(const std::string& text) { return text.substr(text.find("\r\n") + 2); }

class ChooserTest : public MenuTest {};

TEST_F(ChooserTest, ChosenColoursAreSavedOnTheFirstLineAndShownOnTheMenu)
{
    write_menu(entries);
    RunResult r = run("key f2\n" + backgrnd + swatch(2) + fill + swatch(9) + foregrnd + swatch(14) + exit_button +
                      "snap after.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    const std::string saved = read_file(datfile());
    EXPECT_EQ(saved.substr(0, saved.find("\r\n") + 2), "2 9 14\r\n");
    EXPECT_EQ(after_first_line(saved), after_first_line(entries)) << "the entries, byte for byte";
    EXPECT_EQ(r.lines_with("mouse ylimit"),
              (std::vector<std::string>{"mouse ylimit 5 420", "mouse ylimit 0 479", "mouse ylimit 59 413"}));

    // The menu as a file with these colours paints it.
    write_menu(saved);
    RunResult painted = run("snap painted.txt\nkey esc\n");
    ASSERT_EQ(painted.status, 69) << painted.err;
    Snapshot after = snapshot("after.txt");
    EXPECT_TRUE(after == snapshot("painted.txt"));
    EXPECT_EQ(after.at(20, 100), 2) << "background";
    EXPECT_EQ(after.at(300, 270), 9) << "the grid's face";
    EXPECT_EQ(after.at(158, 270), 14) << "a grid line";
}

TEST_F(ChooserTest, ExitWithoutAChoiceStillWritesTheFile)
{
    // Lines ending in LF alone and a 32nd line: a write gives CR LF and drops it.
    std::string lf_only;
    for (char c : entries)
        if (c != '\r')
            lf_only += c;
    write_menu(lf_only + "extra\n");
    RunResult r = run("key f2\n" + exit_button + "key esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(datfile()), entries);
}

TEST_F(ChooserTest, ButtonIsInvertedWhileChoosingAndOnlyTheSampleChangesAfterwards)
{
    write_menu(entries);
    RunResult r = run("key f2\nsnap chooser.txt\n" + backgrnd + "snap choosing.txt\n" + swatch(4) +
                      "snap chosen.txt\n" + exit_button + "key esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    Snapshot chooser = snapshot("chooser.txt"), choosing = snapshot("choosing.txt"), chosen = snapshot("chosen.txt");
    ASSERT_EQ(chooser.height(), 480);

    // Backgrnd's face from (100, 11) down to the row above its inner frame's bottom, y 47.
    EXPECT_TRUE(choosing.same_outside(chooser, 100, 11, 180, 46));
    for (int y = 11; y <= 46; ++y)
        for (int x = 100; x <= 180; ++x)
            ASSERT_EQ(choosing.at(x, y), 15 - chooser.at(x, y)) << "(" << x << ", " << y << ")";

    EXPECT_TRUE(chosen.same_outside(chooser, 79, 118, 553, 413)) << "the button restored, the rest as it was";
    EXPECT_EQ(chosen.at(100, 300), 4) << "the sample's new background";
    EXPECT_EQ(chosen.at(300, 300), 1) << "the sample box keeps the fill";
}

TEST_F(ChooserTest, KeysTypedWhileTheChooserIsShownReachTheMenuAfterwards)
{
    write_menu(entries);
    // F1 typed while the chooser waits for a swatch: it shows the help panel
    // over the repainted menu. Esc typed there ends the program at the menu.
    RunResult r = run("key f2\n" + backgrnd + "key f1\n" + swatch(2) + exit_button + "snap after.txt\n" +
                      "key f2\n" + fill + "key esc\n" + swatch(4) + exit_button);
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(datfile()).substr(0, 8), "2 4 15\r\n") << "Esc did not end the chooser";

    write_menu(entries_in("2 1 15"));
    RunResult helped = run("key f1\nsnap helped.txt\nkey esc\n");
    ASSERT_EQ(helped.status, 69) << helped.err;
    EXPECT_TRUE(snapshot("after.txt") == snapshot("helped.txt"));
}

TEST_F(ChooserTest, BlankerDoesNotStartWhileTheChooserWaits)
{
    write_menu(entries);
    // 1,299,000 passes of the menu's loop, then far more than the rest in
    // the chooser: its screen stays. Back at the menu the count goes on from
    // where it stood, so the screen blanks about 1,000 passes later.
    RunResult r = run("key f2\nsnap chooser.txt\n" + exit_button + "polls 1299000\nkey f2\npolls 200000\n" +
                      "snap waited.txt\n" + exit_button + "snap menu.txt\npolls 100\nsnap still.txt\n" +
                      "polls 2000\nsnap blank.txt\nkey space\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(snapshot("waited.txt") == snapshot("chooser.txt"));
    Snapshot menu = snapshot("menu.txt"), blank = snapshot("blank.txt");
    EXPECT_EQ(menu.at(20, 100), 7) << "the menu";
    EXPECT_TRUE(snapshot("still.txt") == menu);
    ASSERT_EQ(blank.height(), 480);
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            ASSERT_TRUE(blank.at(x, y) == 0 || blank.at(x, y) == 8) << "the blank screen at (" << x << ", " << y << ")";
}

}  // namespace
