// The colour chooser in the real window under Xvfb: F2, a click on
// "Backgrnd" and one on a swatch, "Exit"; the menu comes back in the new
// background and the data file holds it.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "xvfb.h"

using namespace std::chrono_literals;

namespace {

using window_test::count_lines;
using window_test::wait_until;

class ChooserWindowTest : public window_test::MenuWindowTest {
protected:
    // Moves the pointer to (x, y) in the window and clicks the left button.
    void click(int x, int y) const
    {
        ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(x),
                                          std::to_string(y)}));
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(window_test::xdotool({"click", "1"}));
    }
    bool shows(int x, int y, std::uint32_t rgb) const
    {
        return wait_until([&] { return window_test::window_pixel(window_, x, y) == rgb; });
    }

    unsigned long window_ = 0;
};

constexpr std::uint32_t blue = 0x0000AA, green = 0x00AA00, yellow = 0xFFFF55;

TEST_F(ChooserWindowTest, BackgrndAndASwatchThenExitShowTheMenuInTheNewBackground)
{
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    menu += "n n DOS,Menu,,\r\n";
    test_support::write_file(dir_ / "menu.dat", menu);

    int to_stdin[2];
    ASSERT_EQ(pipe(to_stdin), 0);
    start_menu(to_stdin[0], to_stdin[1]);
    close(to_stdin[0]);
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 1; })) << trace() << out();
    window_ = window_test::find_window("menu");
    ASSERT_NE(window_, 0u) << "no visible window titled menu";

    // The keys go where the pointer is.
    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window_), "300", "300"}));
    ASSERT_TRUE(window_test::xdotool({"key", "F2"}));
    ASSERT_TRUE(shows(151, 80, green)) << "swatch 2 of the chooser\n" << trace();
    EXPECT_TRUE(shows(5, 5, 0x000000)) << "the chooser's black background";

    click(140, 30);  // Backgrnd
    ASSERT_TRUE(shows(150, 20, yellow)) << "the button's blue face, inverted\n" << trace();
    click(151, 80);  // swatch 2, green
    ASSERT_TRUE(shows(100, 300, green)) << "the sample's new background\n" << trace();
    EXPECT_TRUE(shows(150, 20, blue)) << "the button restored";
    click(440, 30);  // Exit

    EXPECT_TRUE(shows(5, 5, green)) << "the menu in its new background\n" << trace();
    EXPECT_TRUE(shows(300, 270, blue)) << "the grid's face as it was";
    EXPECT_EQ(test_support::read_file(dir_ / "menu.dat").substr(0, 8), "2 1 15\r\n");

    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window_), "300", "300"}));
    ASSERT_TRUE(window_test::xdotool({"key", "Escape"}));
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
    close(to_stdin[1]);
}

}  // namespace
