// The entry form in the real window under Xvfb: an entry typed in with
// xdotool is saved and runs when its cell is clicked.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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
using window_test::xdotool;

class WindowEditTest : public window_test::MenuWindowTest {};

TEST_F(WindowEditTest, EntryMadeInTheFormRunsWhenItsCellIsClicked)
{
    // The directory is typed into the form: 50 characters at most, none
    // refused there.
    const std::string directory = dir_.path().string();
    if (directory.size() > 50 ||
        directory.find_first_not_of("/-_.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
            std::string::npos)
        GTEST_SKIP() << "the scratch directory " << directory << " cannot be typed into the form";
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    menu += "n n DOS,Menu,,\r\n";
    unsigned long window = start_menu(menu);
    ASSERT_NE(window, 0u) << "no visible window titled menu";

    // Entry 7, empty, has its cell's centre at (197, 206).
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(window), "197", "206"}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(xdotool({"key", "Insert"}));
    ASSERT_TRUE(xdotool({"type", "Touch"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(xdotool({"type", directory}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(xdotool({"type", "touch done"}));
    ASSERT_TRUE(xdotool({"key", "F10"}));

    const std::string line = "n n Touch," + directory + ",touch done,\r\n";
    ASSERT_TRUE(wait_until([&] { return read_file(dir_ / "menu.dat").find(line) != std::string::npos; }))
        << read_file(dir_ / "menu.dat");
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 2; })) << "the menu repainted";
    ASSERT_TRUE(click(window, 197, 206));

    // A non-waiting entry hands the process over to its command.
    EXPECT_EQ(wait_for_menu(10s), 0) << trace();
    EXPECT_TRUE(fs::exists(dir_ / "done")) << trace();
}

}  // namespace
