// The menu cycle's mouse start-up without a mouse driver: the message stays
// on the graphics screen through the second's wait, then graphics is closed
// and the program ends with status 69.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "menu_screen_fixture.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "shell/menu.h"

namespace {

using menu_screen_test::MenuScreenTest;
using platform::runtime;

// Tells on standard error whether the screen held the expected picture at
// each wait, and when graphics closed.
class WitnessDisplay final : public platform::Display {
public:
    explicit WitnessDisplay(std::vector<std::uint8_t> expected) : expected_(std::move(expected)) {}
    std::optional<std::string> open(gfx::Size) override { return std::nullopt; }
    void close() override { std::fputs("closed\n", stderr); }
    void serve(platform::InputRequest) override {}
    void sleep(int ms) override
    {
        bool shown = runtime().screen && runtime().screen->pixels() == expected_;
        std::fprintf(stderr, "wait %d with %s\n", ms, shown ? "the message" : "another picture");
    }
    void tone(int) override {}

private:
    std::vector<std::uint8_t> expected_;
};

class MouseStartDeathTest : public MenuScreenTest {};

TEST_F(MouseStartDeathTest, WithoutADriverTheMessageShowsForASecondThenGraphicsClosesAndStatusIs69)
{
    // The message as the start-up settings draw it: colour 15, the 8 x 8 font
    // at size 1, its top left corner at (10, 10).
    setcolor(15);
    settextstyle(0, 0, 1);
    settextjustify(0, 2);
    outtextxy(10, 10, "Mouse driver not present!!");
    const std::vector<std::uint8_t> message = runtime().screen->pixels();
    ASSERT_NE(std::count(message.begin(), message.end(), 15), 0);
    EXPECT_EQ(runtime().screen->at({9, 10}), 0);
    EXPECT_EQ(runtime().screen->at({10, 9}), 0);

    // Graphics started afresh, as the menu cycle starts it.
    closegraph();
    INITGR();

    EXPECT_EXIT(
        {
            runtime().settings.mouse = false;
            runtime().display = std::make_unique<WitnessDisplay>(message);
            MSINIT(WIDTH, 5, X__MAX - WIDTH, Y__MAX - HEIGHT);
        },
        testing::ExitedWithCode(69), "^wait 1000 with the message\nclosed\n$");
}

}  // namespace
