// The menu cycle's mouse start-up without a mouse driver: the message stays
// on the graphics screen through the second's wait, then graphics is closed
// and the program ends with status 69.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "menu_screen_fixture.h"
#include "platform/dos/graphics.h"
#include "platform/dos/runtime.h"
#include "shell/menu.h"
#include "tests/support/fake_display.h"

namespace {

using menu_screen_test::MenuScreenTest;
using platform::runtime;

class MouseStartDeathTest : public MenuScreenTest {};

TEST_F(MouseStartDeathTest, WithoutADriverTheMessageShowsForASecondThenGraphicsClosesAndStatusIs69)
{
    // The message as the start-up settings draw it: colour 15, the 8 x 8 font
    // at size 1, its top left corner at (10, 10).
    setcolor(15);
    settextstyle(0, 0, 1);
    settextjustify(0, 2);
    outtextxy(10, 10, "Mouse driver not present!!");
    const std::vector<std::uint8_t> message = runtime().picture.screen->pixels();
    ASSERT_NE(std::count(message.begin(), message.end(), 15), 0);
    EXPECT_EQ(runtime().picture.screen->at({9, 10}), 0);
    EXPECT_EQ(runtime().picture.screen->at({10, 9}), 0);

    // Graphics started afresh, as the menu cycle starts it.
    closegraph();
    INITGR();

    EXPECT_EXIT(
        {
            runtime().settings.mouse = false;
            // Tells on standard error whether the screen held the message at
            // each wait, and when graphics closed.
            test_support::FakeDisplay& witness = test_support::install_fake_display();
            witness.on_sleep = [&](int ms) {
                bool shown = runtime().picture.screen && runtime().picture.screen->pixels() == message;
                std::fprintf(stderr, "wait %d with %s\n", ms, shown ? "the message" : "another picture");
            };
            witness.on_close = [] { std::fputs("closed\n", stderr); };
            MSINIT(WIDTH, 5, X__MAX - WIDTH, Y__MAX - HEIGHT);
        },
        testing::ExitedWithCode(69), "^wait 1000 with the message\nclosed\n$");
}

}  // namespace
