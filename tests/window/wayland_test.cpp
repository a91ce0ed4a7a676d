// The real launcher on Wayland, in weston: with its X11 backend on Xvfb
// (xdotool types and clicks into weston's seat, and weston's output is read
// from its window) the menu shows in a window and full screen, takes clicks
// and keys, shows the text screen and ends as under X; with its headless
// backend, which offers no seat, it ends with a message instead of a crash.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "weston.h"
#include "xvfb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using window_test::Geometry;
using window_test::wait_until;

constexpr std::uint32_t grey = 0xAAAAAA, blue = 0x0000AA, black = 0x000000;

// Entry 0 (its cell's centre at (118, 147)) runs COMMAND, waiting.
std::string menu_running(const fs::path& dir, const std::string& command)
{
    std::string menu = "7 1 15\r\ny n Run," + dir.string() + "," + command + ",\r\n";
    for (int i = 1; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

std::string placed(const Geometry& g)
{
    return std::to_string(g.width) + " x " + std::to_string(g.height) + " at " + std::to_string(g.x) + ", " +
           std::to_string(g.y);
}

class WaylandTest : public window_test::MenuWindowTest {
protected:
    // Larger than weston's output, so that the pointer can start outside it.
    WaylandTest() : MenuWindowTest("1280x1024x24") {}

    void SetUp() override
    {
        MenuWindowTest::SetUp();
        if (IsSkipped())
            return;
        weston_ = std::make_unique<window_test::Weston>(window_test::Weston::Backend::x11);
        if (!weston_->running())
            GTEST_SKIP() << weston_->problem();
    }
    void TearDown() override
    {
        MenuWindowTest::TearDown();
        weston_.reset();
    }

    // Starts the menu as a client of weston, with these settings too.
    bool launch(const std::string& menu_dat, MoreSettings more)
    {
        auto settings = weston_->client_settings();
        settings.insert(settings.end(), more.begin(), more.end());
        return launch_menu(menu_dat, settings);
    }
    // Where the menu's picture (at scale 1) shows in weston's output: its
    // top left corner, found by the background there and at the opposite
    // corner, and the blue of entry 0's cell; x = -1 until it shows.
    Geometry picture() const
    {
        Geometry found{-1, -1, 640, 480};
        wait_until([&] {
            const auto shown = weston_->pixels();
            const auto at = [&](int x, int y) {
                return shown[static_cast<std::size_t>(y) * window_test::Weston::width + x];
            };
            for (int y = 1; !shown.empty() && y + 480 <= window_test::Weston::height; ++y)
                for (int x = 1; x + 640 <= window_test::Weston::width; ++x)
                    if (at(x, y) == grey && at(x - 1, y) != grey && at(x, y - 1) != grey &&
                        at(x + 639, y + 479) == grey && at(x + 85, y + 125) == blue) {
                        found.x = x;
                        found.y = y;
                        return true;
                    }
            return false;
        }, 10s);
        return found;
    }
    std::uint32_t output_pixel(int x, int y) const { return window_test::window_pixel(weston_->output(), x, y); }
    // Clicks the left button at (x, y) of weston's output.
    bool click_output(int x, int y) const { return click(weston_->output(), x, y); }
    // Types keys into weston, whose X11 backend takes them while the
    // pointer is over its output (Xvfb has no window manager to focus it).
    bool press(const std::string& keys) const
    {
        return window_test::xdotool({"mousemove", "--window", std::to_string(weston_->output()), "1010", "760"}) &&
               window_test::xdotool({"key", keys});
    }

    std::unique_ptr<window_test::Weston> weston_;
};

TEST_F(WaylandTest, AWindowShowsTheMenuAndTakesClicksAndKeys)
{
    ASSERT_TRUE(launch(menu_running(dir_.path(), "touch done"), {{"MENU_CONSOLE", "terminal"}}));
    const Geometry at = picture();
    ASSERT_GE(at.x, 0) << "the menu's picture is not shown";
    EXPECT_NE(output_pixel(5, 760), black) << "a window: weston's desktop shows around it";
    ASSERT_TRUE(click_output(at.x + 118, at.y + 147));
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace();
    ASSERT_TRUE(wait_until([&] { return out().find(" Enter to continue:  ") != std::string::npos; })) << out();
    ASSERT_EQ(write(stdin_, "\n", 1), 1);
    ASSERT_TRUE(wait_until([&] { return window_test::count_lines(trace(), "mouse show") == 2; })) << trace();
    EXPECT_GE(picture().x, 0) << "the menu is back";
    ASSERT_TRUE(press("Escape"));
    EXPECT_EQ(wait_for_menu(10s), 69) << trace() << out();
}

TEST_F(WaylandTest, FullScreenCoversTheOutputAndAltEnterSwitchesBackToAWindow)
{
    // At scale 1 full screen shows the picture centred between black bars.
    ASSERT_TRUE(launch(menu_running(dir_.path(), "touch done"), {{"MENU_DISPLAY", "fullscreen"}}));
    const auto covered = [&] { return output_pixel(5, 760) == black; };
    EXPECT_TRUE(wait_until(covered, 10s)) << "full screen: black bars to the output's edges";
    Geometry at = picture();
    EXPECT_EQ(placed(at), "640 x 480 at 192, 144");
    ASSERT_TRUE(press("alt+Return"));
    EXPECT_TRUE(wait_until([&] { return output_pixel(5, 760) != black; }, 10s)) << "a window again";
    ASSERT_TRUE(press("alt+Return"));
    EXPECT_TRUE(wait_until(covered, 10s)) << "full screen again";
    at = picture();
    EXPECT_EQ(placed(at), "640 x 480 at 192, 144");
    ASSERT_TRUE(click_output(at.x + 118, at.y + 147));
    EXPECT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace() << out();
}

TEST_F(WaylandTest, TheTextScreenShowsWhatACommandPrintsAndEnterTypedThereBringsTheMenuBack)
{
    ASSERT_TRUE(launch(menu_running(dir_.path(), "echo hello"), {{"MENU_CONSOLE", "window"}}));
    const Geometry at = picture();
    ASSERT_GE(at.x, 0) << "the menu's picture is not shown";
    ASSERT_TRUE(click_output(at.x + 118, at.y + 147));
    ASSERT_TRUE(wait_until([&] { return out().find(" Enter to continue:  ") != std::string::npos; })) << out();
    // The text screen, light grey on black: the command's line at its top,
    // in the window's place, between the bars above and below it.
    EXPECT_TRUE(wait_until([&] { return output_pixel(at.x + 320, at.y + 240) == black; }, 5s));
    EXPECT_TRUE(wait_until([&] {
        const auto text = window_test::window_area(weston_->output(), at.x, at.y + 40, 48, 16);
        return std::count(text.begin(), text.end(), grey) > 20;
    }, 5s)) << "hello";
    ASSERT_TRUE(press("Return"));
    ASSERT_TRUE(wait_until([&] { return window_test::count_lines(trace(), "mouse show") == 2; })) << trace();
    EXPECT_TRUE(wait_until([&] { return output_pixel(at.x + 85, at.y + 125) == blue; }, 5s)) << "the menu is back";
}

TEST_F(WaylandTest, SigtermEndsTheProgramAsUnderX)
{
    ASSERT_TRUE(launch(menu_running(dir_.path(), "touch done"), {}));
    ASSERT_GE(picture().x, 0) << "the menu's picture is not shown";
    ASSERT_EQ(kill(menu_, SIGTERM), 0);
    EXPECT_EQ(wait_for_menu(10s), 128 + SIGTERM);
}

// SDL cannot start on a compositor without a seat: the program says so and
// ends with status 69, whether or not SDL_VIDEODRIVER names Wayland.
TEST(SeatlessWayland, EndsWithStatus69AndAMessageInsteadOfACrash)
{
    window_test::Weston weston(window_test::Weston::Backend::headless);
    if (!weston.running())
        GTEST_SKIP() << weston.problem();
    test_support::ScratchDir dir;
    std::vector<test_support::ScopedEnv> environment;
    for (const auto& [name, value] : weston.client_settings())
        environment.emplace_back(name, value);
    environment.emplace_back("MENU", dir.path().string() + "/");
    environment.emplace_back("MENU_DISPLAY", "window");
    environment.emplace_back("MENU_CONSOLE", "terminal");
    for (const char* driver : {"", "wayland"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        test_support::ScopedEnv named("SDL_VIDEODRIVER", std::string(driver));
        const auto r = window_test::run_command({MENU_BINARY});
        EXPECT_EQ(r.status, 69);
        EXPECT_NE(r.out.find("Graphics error: cannot open the Wayland display \"menu-test\" (it offers no "
                             "keyboard, mouse or touch screen: the compositor has no seat); "
                             "MENU_DISPLAY=headless runs without a display"),
                  std::string::npos)
            << r.out;
    }
}

}  // namespace
