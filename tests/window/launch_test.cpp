// The real launcher in a window under Xvfb with MENU_CONSOLE=terminal: a
// click on a waiting entry runs its command, the wait prompt takes Enter from
// standard input, and the menu comes back in the same window. With either
// console, a click without a motion afterwards acts where the pointer is
// drawn.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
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

// A menu whose entry 0 (its cell's centre at (118, 147)) waits for COMMAND.
std::string menu_running(const fs::path& dir, const std::string& label, const std::string& command)
{
    std::string menu = "7 1 15\r\ny n " + label + "," + dir.string() + "," + command + ",\r\n";
    for (int i = 1; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

TEST_F(WindowLaunchTest, ClickRunsAWaitingEntryAndTheMenuComesBackAfterEnter)
{
    unsigned long window = start_menu(menu_running(dir_.path(), "Touch", "touch done"), {{"MENU_CONSOLE", "terminal"}});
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

// The driver's reset puts the drawn pointer at the centre when the menu
// comes back, over entry 15; the host's pointer, left over entry 0 by the
// first click, is moved there too, so that a click without a motion runs
// entry 15, as drawn.
struct ConsoleCase {
    const char* name;
    const char* console;
    friend void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }
};

class ClickAfterACommand : public window_test::MenuWindowTest, public testing::WithParamInterface<ConsoleCase> {};

TEST_P(ClickAfterACommand, ActsWhereThePointerIsDrawn)
{
    const std::string here = dir_.path().string();
    std::string menu = "7 1 15\r\ny n First," + here + ",echo 0 >>log,\r\n";
    for (int i = 1; i < 29; ++i)
        menu += i == 15 ? "y n Centre," + here + ",echo 15 >>log,\r\n" : "n n ,,,\r\n";
    menu += "n n DOS,Menu,,\r\n";
    unsigned long window = start_menu(menu, {{"MENU_CONSOLE", GetParam().console}});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(click(window, 118, 147));
    ASSERT_TRUE(wait_until([&] { return read_file(dir_ / "log") == "0\n"; })) << trace();
    if (std::string(GetParam().console) == "terminal") {
        ASSERT_EQ(write(stdin_, "\n", 1), 1);
    } else {
        ASSERT_TRUE(wait_until([&] { return out().find(" Enter to continue:  ") != std::string::npos ||
                                            count_lines(trace(), "spawn status 0") == 1; }));
        ASSERT_TRUE(window_test::xdotool({"key", "Return"}));
    }
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 2; })) << trace();
    ASSERT_TRUE(window_test::xdotool({"click", "1"}));
    EXPECT_TRUE(wait_until([&] { return read_file(dir_ / "log") == "0\n15\n"; }))
        << "ran: " << read_file(dir_ / "log") << trace();
}

INSTANTIATE_TEST_SUITE_P(Consoles, ClickAfterACommand,
                         testing::Values(ConsoleCase{"Terminal", "terminal"}, ConsoleCase{"TextScreen", "window"}),
                         test_support::CaseName());

// A dock matches the window to the desktop entry by its class; commands
// started from the menu do not inherit what told SDL the class.
TEST_F(WindowLaunchTest, TheWindowsClassIsTheCommandsNameAndCommandsDoNotInheritIt)
{
    unsigned long window = start_menu(menu_running(dir_.path(), "Env", "env >e"), {{"MENU_CONSOLE", "terminal"}});
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window_test::window_class(window), std::string(MENU_COMMAND) + " " + MENU_COMMAND);
    EXPECT_EQ(window_test::find_window("Menu", 0ms), window) << "titled with the menu's title";
    ASSERT_TRUE(click(window, 118, 147));
    ASSERT_TRUE(wait_until([&] { return out().find(" Enter to continue:  ") != std::string::npos; })) << trace();
    const std::string environment = read_file(dir_ / "e");
    EXPECT_NE(environment.find("\nMENU="), std::string::npos) << "the command's environment: " << environment;
    EXPECT_EQ(environment.find("WMCLASS"), std::string::npos) << environment;
}

TEST_F(WindowLaunchTest, TheWindowIsTitledWithTheMenusTitle)
{
    std::string menu = menu_running(dir_.path(), "Touch", "touch done");
    menu.replace(menu.find("DOS,Menu,,"), 10, "DOS,Everyday commands,,");
    ASSERT_TRUE(launch_menu(menu));
    EXPECT_NE(window_test::find_window("Everyday commands"), 0u) << trace();
}

// The command starts without waiting for the chosen cell's flash to be
// seen, but the window still goes only after the flash was drawn in it: the
// server reports the cell's rows drawn before it reports the window unmapped.
TEST_F(WindowLaunchTest, TheChosenCellsFlashIsDrawnBeforeTheWindowGoes)
{
    unsigned long window = start_menu(menu_running(dir_.path(), "Touch", "touch done"), {{"MENU_CONSOLE", "terminal"}});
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
