// The real launcher on an X screen of two monitors stacked (2560 x 2048 as
// two of 2560 x 1024), without a window manager: its window is sized for
// the monitor it opens on, not for the whole screen, and full screen covers
// that monitor alone.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "xvfb.h"

using namespace std::chrono_literals;

namespace {

using window_test::wait_until;

std::string empty_menu()
{
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

class StackedMonitorsTest : public window_test::MenuWindowTest {
protected:
    StackedMonitorsTest() : MenuWindowTest("2560x2048x24") {}

    void SetUp() override
    {
        MenuWindowTest::SetUp();
        if (IsSkipped())
            return;
        for (const std::vector<std::string>& monitor :
             {std::vector<std::string>{"top", "2560/680x1024/270+0+0", "screen"},
              std::vector<std::string>{"bottom", "2560/680x1024/270+0+1024", "none"}}) {
            std::vector<std::string> argv{"xrandr", "--setmonitor"};
            argv.insert(argv.end(), monitor.begin(), monitor.end());
            ASSERT_EQ(window_test::run_command(argv).status, 0)
                << "xrandr (Debian package x11-xserver-utils) cannot make the monitor " << monitor[0];
        }
    }

    static std::string placed(unsigned long window)
    {
        auto g = window_test::window_geometry(window);
        return std::to_string(g.width) + " x " + std::to_string(g.height) + " at " + std::to_string(g.x) + ", " +
               std::to_string(g.y);
    }
    static bool at(unsigned long window, int x, int y, int width, int height)
    {
        auto g = window_test::window_geometry(window);
        return g.x == x && g.y == y && g.width == width && g.height == height;
    }
};

// The whole screen would hold scale 4 (2560 x 1920); one monitor holds 2.
TEST_F(StackedMonitorsTest, AWindowIsScaledAndCentredForTheMonitorItOpensOn)
{
    unsigned long window = start_menu(empty_menu(), {{"MENU_SCALE", std::nullopt}});
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(wait_until([&] { return at(window, 640, 32, 1280, 960); }, 5s)) << placed(window);
}

TEST_F(StackedMonitorsTest, FullScreenWithoutAWindowManagerCoversOneMonitor)
{
    unsigned long window = start_menu(empty_menu(), {{"MENU_DISPLAY", "fullscreen"}, {"MENU_SCALE", std::nullopt}});
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(wait_until([&] { return at(window, 0, 0, 2560, 1024); }, 5s)) << placed(window);
}

}  // namespace
