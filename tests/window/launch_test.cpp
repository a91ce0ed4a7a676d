// The real launcher in a window under Xvfb with MENU_CONSOLE=terminal: a
// click on a waiting entry runs its command, the wait prompt takes Enter from
// standard input, and the menu comes back in the same window.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "xvfb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using test_support::read_file;
using window_test::count_lines;
using window_test::wait_until;

class WindowLaunchTest : public window_test::MenuWindowTest {};

// Entry 0 waits for "touch done"; its cell (80 x 60 at scale 1) has its
// centre at (118, 147).
std::string waiting_touch_menu(const std::string& directory)
{
    std::string menu = "7 1 15\r\ny n Touch," + directory + ",touch done,\r\n";
    for (int i = 1; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

TEST_F(WindowLaunchTest, ClickRunsAWaitingEntryAndTheMenuComesBackAfterEnter)
{
    unsigned long window = start_menu(waiting_touch_menu(dir_.path().string()), {{"MENU_CONSOLE", "terminal"}});
    ASSERT_NE(window, 0u) << "no visible window titled menu";
    ASSERT_TRUE(click(window, 118, 147));

    ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace();
    ASSERT_TRUE(wait_until([&] { return out().find(" Enter to continue:  \n") != std::string::npos; }))
        << "the prompt is not shown while the program waits for Enter: " << out();
    EXPECT_EQ(count_lines(trace(), "graphics open 640 480"), 1) << "back before Enter";

    ASSERT_EQ(write(stdin_, "\n", 1), 1);
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 2; })) << trace();
    EXPECT_EQ(count_lines(trace(), "graphics open 640 480"), 2) << trace();
    unsigned long again = window_test::find_window("menu");
    ASSERT_NE(again, 0u) << "the window is not shown again";
    EXPECT_TRUE(wait_until([&] { return window_test::window_pixel(again, 5, 5) == 0xAAAAAAu; }))
        << "the menu's light grey background";

    // Esc in the window ends the program as at any menu.
    window_test::xdotool({"mousemove", "--window", std::to_string(again), "300", "300"});
    window_test::xdotool({"key", "Escape"});
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
}

// The command starts without waiting for the chosen cell's flash to be
// seen, but the window still goes only after the flash was drawn in it: the
// server reports the cell's rows drawn before it reports the window unmapped.
TEST_F(WindowLaunchTest, TheChosenCellsFlashIsDrawnBeforeTheWindowGoes)
{
    unsigned long window = start_menu(waiting_touch_menu(dir_.path().string()), {{"MENU_CONSOLE", "terminal"}});
    ASSERT_NE(window, 0u) << "no visible window titled menu";
    ASSERT_TRUE(wait_until([&] { return window_test::window_pixel(window, 5, 5) == 0xAAAAAAu; }));
    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window), "118", "147"}));

    window_test::DrawingWatch watch(window);
    ASSERT_TRUE(watch.watching()) << watch.problem();
    ASSERT_TRUE(watch.quiet_for(300ms)) << "the window is drawn again and again";
    ASSERT_TRUE(window_test::xdotool({"click", "1"}));

    ASSERT_TRUE(wait_until([&] { return watch.unmapped(); }))
        << "the window is not hidden while the command runs\n" << trace();
    // At least a cell's rows: the flash (the pointer's own are 16).
    EXPECT_GE(watch.tallest_drawing(), 60) << "the flash was not drawn before the window went";
    EXPECT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace();
}

}  // namespace
