// The X server going away under the real launcher, killed or ended as a
// session ends: the program ends soon after with status 69, as when its
// window is closed, and says which display it lost.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"

using namespace std::chrono_literals;

namespace {

class ServerEndTest : public window_test::MenuWindowTest, public testing::WithParamInterface<int> {};

TEST_P(ServerEndTest, EndsWithStatus69NamingTheLostDisplay)
{
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    menu += "n n DOS,Menu,,\r\n";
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

}  // namespace
