// The colour chooser in the real window under Xvfb: F2, a click on
// "Backgrnd" and one on a swatch, "Exit"; the menu comes back in the new
// background and the data file holds it.
#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "xvfb.h"

using namespace std::chrono_literals;

namespace {

using window_test::wait_until;

class ChooserWindowTest : public window_test::MenuWindowTest {
protected:
    // Whether the window's pixel at (x, y) comes to show this colour.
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
    window_ = start_menu(menu);
    ASSERT_NE(window_, 0u) << "no visible window titled menu";

    // The keys go where the pointer is.
    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window_), "300", "300"}));
    ASSERT_TRUE(window_test::xdotool({"key", "F2"}));
    ASSERT_TRUE(shows(151, 80, green)) << "swatch 2 of the chooser\n" << trace();
    EXPECT_TRUE(shows(5, 5, 0x000000)) << "the chooser's black background";

    ASSERT_TRUE(click(window_, 140, 30));  // Backgrnd
    ASSERT_TRUE(shows(150, 20, yellow)) << "the button's blue face, inverted\n" << trace();
    ASSERT_TRUE(click(window_, 151, 80));  // swatch 2, green
    ASSERT_TRUE(shows(100, 300, green)) << "the sample's new background\n" << trace();
    EXPECT_TRUE(shows(150, 20, blue)) << "the button restored";
    ASSERT_TRUE(click(window_, 440, 30));  // Exit

    EXPECT_TRUE(shows(5, 5, green)) << "the menu in its new background\n" << trace();
    EXPECT_TRUE(shows(300, 270, blue)) << "the grid's face as it was";
    EXPECT_EQ(test_support::read_file(dir_ / "menu.dat").substr(0, 8), "2 1 15\r\n");

    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window_), "300", "300"}));
    ASSERT_TRUE(window_test::xdotool({"key", "Escape"}));
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
}

}  // namespace
