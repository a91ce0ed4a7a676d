// The real launcher full screen and fitted under Xvfb, with and without a
// window manager: the window covers the screen, the picture is centred at
// the largest size that fits with black bars beside it, a click on a cell
// launches it, Alt+Enter switches to a window and back however often it is
// pressed, and a fitted picture keeps every pixel the same width.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "xvfb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using window_test::wait_until;

constexpr std::uint32_t grey = 0xAAAAAA, blue = 0x0000AA, black = 0x000000;

// Entry 0 waits for "touch done"; its cell's centre is (118, 147).
std::string touch_menu(const fs::path& dir)
{
    std::string menu = "7 1 15\r\ny n Touch," + dir.string() + ",touch done,\r\n";
    for (int i = 1; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

// Whether the window is this size.
bool sized(unsigned long window, int width, int height)
{
    auto g = window_test::window_geometry(window);
    return g.width == width && g.height == height;
}

struct ScreenCase {
    const char* name;
    const char* screen;   // Xvfb's
    int width, height;    // the screen's size
    bool window_manager;  // openbox runs
    int left, top;        // where the fitted picture starts
    double scale;         // its size against 640 x 480
    double window_scale;  // a window's own size against 640 x 480: the largest whole
                          // number that fits, or as large as fits where only 1 does
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class FullScreenTest : public window_test::WindowManagerCaseTest<ScreenCase> {
protected:
    FullScreenTest() : WindowManagerCaseTest(GetParam().screen) {}

    // The window pixel that shows screen pixel (x, y) whole, full screen.
    static int across(int x) { return GetParam().left + static_cast<int>(std::ceil(x * GetParam().scale)); }
    static int down(int y) { return GetParam().top + static_cast<int>(std::ceil(y * GetParam().scale)); }
    bool covers_the_screen(unsigned long window) const
    {
        auto g = window_test::window_geometry(window);
        return g.x == 0 && g.y == 0 && g.width == GetParam().width && g.height == GetParam().height;
    }
    static std::string placed(unsigned long window)
    {
        auto g = window_test::window_geometry(window);
        return std::to_string(g.width) + " x " + std::to_string(g.height) + " at " + std::to_string(g.x) + ", " +
               std::to_string(g.y);
    }
    static bool press(const std::string& keys) { return window_test::xdotool({"key", keys}); }

};

TEST_P(FullScreenTest, PictureIsCentredWithBarsAndAClickOnACellLaunchesIt)
{
    const ScreenCase& c = GetParam();
    unsigned long window = start_menu(touch_menu(dir_.path()), {{"MENU_DISPLAY", "fullscreen"}, {"MENU_SCALE", std::nullopt}});
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(wait_until([&] { return covers_the_screen(window); }, 5s)) << "the window covers the screen";
    const struct {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    } pixels[] = {
        {"the picture's first pixel", c.left, c.top, grey},
        {"the background at (5, 5)", across(5), down(5), grey},
        {"inside entry 0's cell at (85, 125)", across(85), down(125), blue},
        {"the picture's last pixel", c.width - 1 - c.left, c.height - 1 - c.top, grey},
        {"the bar left of or above the picture", c.left > 0 ? c.left - 1 : c.width / 2, c.left > 0 ? c.height / 2 : c.top - 1,
         black},
        {"the bar right of or below the picture", c.left > 0 ? c.width - c.left : c.width / 2,
         c.left > 0 ? c.height / 2 : c.height - c.top, black},
    };
    for (const auto& p : pixels)
        EXPECT_TRUE(wait_until([&] { return window_test::window_pixel(window, p.x, p.y) == p.rgb; }, 5s))
            << p.what << " at window " << p.x << "," << p.y << " is "
            << std::hex << window_test::window_pixel(window, p.x, p.y);
    ASSERT_TRUE(click(window, across(118), down(147)));
    EXPECT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace();
}

TEST_P(FullScreenTest, AltEnterSwitchesToFullScreenAndBackToTheWindow)
{
    const double n = GetParam().window_scale;
    const auto at = [&](int screen) { return static_cast<int>(screen * n); };
    const auto own_size = [&](unsigned long window) { return sized(window, at(640), at(480)); };
    unsigned long window = start_menu(touch_menu(dir_.path()), {{"MENU_SCALE", std::nullopt}});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_until([&] { return own_size(window); }, 5s));
    ASSERT_TRUE(press("alt+Return"));
    EXPECT_TRUE(wait_until([&] { return covers_the_screen(window); }, 5s)) << "full screen";
    EXPECT_TRUE(wait_until([&] { return window_test::window_pixel(window, across(85), down(125)) == blue; }, 5s))
        << "the picture fitted to the screen";
    ASSERT_TRUE(press("alt+Return"));
    EXPECT_TRUE(wait_until([&] { return own_size(window); }, 5s)) << "back in a window of its own size\n" << out();
    EXPECT_TRUE(wait_until([&] { return window_test::window_pixel(window, at(85), at(125)) == blue; }, 5s));
    ASSERT_TRUE(click(window, at(118), at(147))) << "the pointer maps as in the window again";
    EXPECT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace();
}

TEST_P(FullScreenTest, AltEnterPressedManyTimesNeverFreezesInput)
{
    unsigned long window = start_menu(touch_menu(dir_.path()), {{"MENU_SCALE", std::nullopt}});
    ASSERT_NE(window, 0u);
    // 101 switches as fast as xdotool sends them (SDL takes some of them for
    // the key's own repeats): the window settles full screen or in its own
    // size, and takes the next key.
    ASSERT_TRUE(window_test::xdotool({"key", "--repeat", "101", "--delay", "1", "alt+Return"}));
    const double n = GetParam().window_scale;
    EXPECT_TRUE(wait_until([&] { return covers_the_screen(window) ||
                                        sized(window, static_cast<int>(640 * n), static_cast<int>(480 * n)); },
                           10s))
        << "the window settles: " << placed(window);
    ASSERT_TRUE(press("Escape"));
    EXPECT_EQ(wait_for_menu(20s), 69) << "Esc is still taken: " << trace() << out();
}

const ScreenCase screens[] = {
    {"Wide1366x768", "1366x768x24", 1366, 768, false, 171, 0, 1.6, 1.6},
    {"Tall1280x1024", "1280x1024x24", 1280, 1024, false, 0, 32, 2.0, 2},
    {"Wide1366x768WithWindowManager", "1366x768x24", 1366, 768, true, 171, 0, 1.6, 1.6},
    {"Tall1280x1024WithWindowManager", "1280x1024x24", 1280, 1024, true, 0, 32, 2.0, 2},
};
INSTANTIATE_TEST_SUITE_P(Screens, FullScreenTest, testing::ValuesIn(screens), test_support::CaseName());

class FitTest : public window_test::MenuWindowTest {
protected:
    FitTest() : MenuWindowTest("1366x768x24") {}
};

// At 1.6 times, every screen pixel covers 1.6 window pixels: each one-pixel
// grid line keeps that width, its middle within a tenth of a pixel of where
// the scale puts it, so the lines stay one even step apart (a sharp scaling
// by whole pixels would make them 1 and 2 pixels wide by turns).
TEST_F(FitTest, AFittedWindowKeepsGridLinesOneEvenStepApart)
{
    unsigned long window = start_menu(touch_menu(dir_.path()), {{"MENU_SCALE", "fit"}});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_until([&] { return sized(window, 1024, 768); }, 5s))
        << "the largest 4:3 window that fits 1366 x 768";
    ASSERT_TRUE(wait_until([&] { return window_test::window_pixel(window, 136, 200) == blue; }, 5s));
    // Row 125 of the screen is inside the grid's first row of cells, above the labels.
    const auto row = window_test::window_row(window, 200, 0, 1024);
    ASSERT_EQ(row.size(), 1024u);
    for (int line = 2; line <= 6; ++line) {
        const int x = line * 79;  // the grid line's screen column, white on blue
        double weight = 0, moment = 0;
        for (int w = static_cast<int>(x * 1.6) - 3; w <= static_cast<int>(x * 1.6) + 4; ++w) {
            const double white = ((row[static_cast<std::size_t>(w)] >> 16) & 0xFF) / 255.0;
            weight += white;
            moment += white * (w + 0.5);
        }
        SCOPED_TRACE("grid line at screen column " + std::to_string(x));
        EXPECT_NEAR(weight, 1.6, 0.02) << "its width in window pixels";
        EXPECT_NEAR(moment / weight, (x + 0.5) * 1.6, 0.1) << "its middle";
    }
}

TEST_F(FitTest, AScaleLargerThanFitsIsHeldToTheLargestThatFitsWithOneNote)
{
    for (const char* scale : {"5", "4473925", "99999999999999999999"}) {
        SCOPED_TRACE(std::string("MENU_SCALE=") + scale);
        fs::remove(dir_ / "trace");
        unsigned long window = start_menu(touch_menu(dir_.path()), {{"MENU_SCALE", scale}});
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(wait_until([&] { return sized(window, 640, 480); }, 5s))
            << "scale 1, the largest that fits 1366 x 768";
        ASSERT_TRUE(window_test::xdotool({"key", "Escape"}));
        EXPECT_EQ(wait_for_menu(10s), 69);
        EXPECT_EQ(out(), "menu: MENU_SCALE is larger than fits on the screen (1366 x 768): scale 1 is used\n");
        close(stdin_);
        stdin_ = -1;
    }
}

}  // namespace
