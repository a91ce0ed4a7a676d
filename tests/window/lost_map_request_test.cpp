// A window manager that loses the request to show the window (as one still
// starting may): the launcher asks again, and its window is shown, instead
// of the program waiting for ever.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "xvfb.h"

using namespace std::chrono_literals;

namespace {

class LostMapRequestTest : public window_test::MenuWindowTest {};

TEST_F(LostMapRequestTest, TheWindowIsShownAllTheSame)
{
    window_test::ForgetfulWindowManager manager;
    ASSERT_TRUE(manager.running());
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    menu += "n n DOS,Menu,,\r\n";
    const unsigned long window = start_menu(menu);
    ASSERT_NE(window, 0u) << "the menu waits for its window for ever";
    EXPECT_TRUE(window_test::wait_until([&] { return window_test::window_pixel(window, 5, 5) == 0xAAAAAA; }, 5s))
        << "the menu's picture";
    ASSERT_TRUE(window_test::xdotool({"key", "Escape"}));
    EXPECT_EQ(wait_for_menu(10s), 69) << "it takes keys: " << trace();
}

}  // namespace
