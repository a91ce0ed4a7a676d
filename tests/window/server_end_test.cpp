// The X server going away under the real launcher, killed or ended as a
// session ends: the program ends soon after with status 69, as when its
// window is closed, and says which display it lost. Its window or its
// connection ended by another program while the server runs ends it with 75.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"

using namespace std::chrono_literals;

namespace {

std::string default_menu()
{
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

class ServerEndTest : public window_test::MenuWindowTest, public testing::WithParamInterface<int> {};

TEST_P(ServerEndTest, EndsWithStatus69NamingTheLostDisplay)
{
    const std::string menu = default_menu();
    // Several times: a hang or a wrong status showed in some trials only.
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::filesystem::remove(dir_ / "trace");
        window_test::Xvfb server;
        ASSERT_TRUE(server.running()) << server.problem();
        ASSERT_NE(start_menu(menu), 0u);
        server.end(GetParam());
        EXPECT_EQ(wait_for_menu(20s), 69) << "no hang, and not the status of Ctrl-C\n" << out();
        EXPECT_EQ(out(), "menu: lost the display \"" + server.display() + "\": its X server ended\n");
        close(stdin_);
        stdin_ = -1;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerEndTest, testing::Values(SIGKILL, SIGTERM),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(signal.param == SIGKILL ? "Killed" : "Terminated");
                         });

// Another program ending the window (xdotool windowclose destroys it) or the
// connection (xdotool windowkill, as xkill does) while the server still runs:
// not the user's choice, so the program ends with 75, on which a supervisor
// starts it again, and says what happened; with a window manager and without.
struct OutsideCase {
    const char* name;
    const char* xdotool;  // its command, given the window's id
    bool window_manager;
    const char* message;  // %s: the display's name
    friend void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }
};

class EndFromOutsideTest : public window_test::MenuWindowTest, public testing::WithParamInterface<OutsideCase> {};

TEST_P(EndFromOutsideTest, EndsWithStatus75SayingWhatHappened)
{
    const OutsideCase& c = GetParam();
    if (c.window_manager) {
        if (auto problem = start_window_manager())
            GTEST_SKIP() << *problem;
    }
    unsigned long window = start_menu(default_menu(), {{"MENU_KIOSK", "1"}});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(window_test::xdotool({c.xdotool, std::to_string(window)}));
    EXPECT_EQ(wait_for_menu(20s), 75) << "no black screen for good, and not a chosen end\n" << out() << trace();
    std::string message = c.message;
    if (auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, xvfb_.display());
    EXPECT_EQ(out(), "menu: " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndFromOutsideTest,
    testing::Values(
        OutsideCase{"WindowDestroyed", "windowclose", false, "the window was destroyed by another program"},
        OutsideCase{"WindowDestroyedWithWindowManager", "windowclose", true,
                    "the window was destroyed by another program"},
        OutsideCase{"ConnectionKilled", "windowkill", false, "the connection to the display \"%s\" was closed"},
        OutsideCase{"ConnectionKilledWithWindowManager", "windowkill", true,
                    "the connection to the display \"%s\" was closed"}),
    test_support::CaseName());

}  // namespace
