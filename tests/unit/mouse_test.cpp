// The mouse services over the platform's driver.
#include <string>
#include <vector>

#include "mouse_fixture.h"
#include "platform/graphics/pointer_shape.h"

namespace {

using mouse_test::MouseTest;
using platform::runtime;

class MouseServices : public MouseTest {};

// MS_INIT leaves MOUSE at 1 although the reset has hidden the pointer. A caller that wants flag
// and driver to agree must set MOUSE to 0 itself, otherwise the next MS_SHOW does nothing.
TEST_F(MouseServices, InitResetsThePresentDriverAndLeavesTheFlag)
{
    MOUSE = 1;
    EXPECT_NE(MS_INIT(), 0);
    EXPECT_EQ(MOUSE, 1);
    EXPECT_EQ(trace_.lines(), std::vector<std::string>{"mouse reset"});
    EXPECT_FALSE(runtime().picture.overlay.visible) << "the reset hides the pointer";
}

TEST_F(MouseServices, InitReturnsZeroWithoutADriver)
{
    // With the driver switched off, the reset leaves AX at the 0 that was passed in, and that
    // becomes the result.
    runtime().settings.mouse = false;
    EXPECT_EQ(MS_INIT(), 0);
    int BUTTONS = -1;
    EXPECT_EQ(MS_B_INIT(&BUTTONS), 0);
}

TEST_F(MouseServices, ButtonInitGivesTheNumberOfButtons)
{
    int NO_BUTTONS = 0;
    EXPECT_NE(MS_B_INIT(&NO_BUTTONS), 0);
    EXPECT_EQ(NO_BUTTONS, 3);
}

// MOUSE shields the driver's counter from repeated calls. In "sshhs" the second show and the
// second hide are dropped, leaving two shows and one hide. Had the second hide reached the driver,
// its counter would stand at -2 and the last show would not bring the pointer back.
TEST_F(MouseServices, ShowAndHideReachTheDriverOnlyOnAChangeOfTheFlag)
{
    struct Case {
        const char* calls;  // s MS_SHOW, h MS_HIDE, from MOUSE 0
        long shows, hides;
        int flag;
        bool visible;
    };
    for (Case c : {Case{"h", 0, 0, 0, false}, Case{"hh", 0, 0, 0, false}, Case{"s", 1, 0, 1, true},
                   Case{"ss", 1, 0, 1, true}, Case{"ssh", 1, 1, 0, false}, Case{"hhs", 1, 0, 1, true},
                   Case{"shsh", 2, 2, 0, false}, Case{"sshhs", 2, 1, 1, true}}) {
        SCOPED_TRACE(c.calls);
        // The flag is cleared by hand because MS_INIT does not touch it, and a leftover 1 would
        // swallow the first show of the next case.
        MOUSE = 0;
        MS_INIT();
        trace_.clear();
        for (const char* p = c.calls; *p; ++p)
            *p == 's' ? MS_SHOW() : MS_HIDE();
        EXPECT_EQ(trace_.count("mouse show"), c.shows);
        EXPECT_EQ(trace_.count("mouse hide"), c.hides);
        EXPECT_EQ(MOUSE, c.flag);
        EXPECT_EQ(runtime().picture.overlay.visible, c.visible);
    }
}

TEST_F(MouseServices, ReadGivesTheHotSpotWithinTheLimits)
{
    // The limits hold from here on for the whole loop, as nothing below resets the driver.
    MS_XLIMIT(79, 560);
    MS_YLIMIT(5, 420);
    EXPECT_EQ(trace_.lines(), (std::vector<std::string>{"mouse xlimit 79 560", "mouse ylimit 5 420"}));
    struct Case {
        gfx::Point at;
        int x, y;
    };
    for (Case c : {Case{{100, 150}, 100, 150}, Case{{0, 0}, 79, 5}, Case{{639, 479}, 560, 420},
                   Case{{-50, 200}, 79, 200}, Case{{300, 30000}, 300, 420}, Case{{560, 5}, 560, 5}}) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.at.x << "," << c.at.y);
        runtime().input.pointer.move_to(c.at);
        int X = -1, Y = -1, BUTTONS = -1;
        MS_READ(&X, &Y, &BUTTONS);
        EXPECT_EQ(X, c.x);
        EXPECT_EQ(Y, c.y);
        EXPECT_EQ(BUTTONS, 0);
    }
}

// The exchange of low and high happens in the driver, so these calls may pass their arguments on
// as they are.
TEST_F(MouseServices, LimitsGivenHighFirstAreTheSameRange)
{
    MS_XLIMIT(560, 79);
    MS_YLIMIT(420, 5);
    runtime().input.pointer.move_to({0, 479});
    int X, Y, BUTTONS;
    MS_READ(&X, &Y, &BUTTONS);
    EXPECT_EQ(X, 79);
    EXPECT_EQ(Y, 420);
}

// -40 travels as 0xFFD8 and must be widened with its sign on the way back; otherwise X would read
// 65496. The move to (-100, -100) is held at the low limits.
TEST_F(MouseServices, NegativeValuesSurviveTheSixteenBitRegisters)
{
    MS_XLIMIT(-40, -10);
    MS_YLIMIT(-5, 5);
    MS_PUT_CURS(-100, -100);
    int X, Y, BUTTONS;
    MS_READ(&X, &Y, &BUTTONS);
    EXPECT_EQ(X, -40);
    EXPECT_EQ(Y, -5);
}

TEST_F(MouseServices, ReadGivesTheButtonBits)
{
    runtime().input.pointer.press(platform::right_button);
    int X, Y, BUTTONS = 0;
    MS_READ(&X, &Y, &BUTTONS);
    // The right button is bit value 2, while MS_BUT_PRESS and MS_BUT_REL name the same button by
    // index 1.
    EXPECT_EQ(BUTTONS, 2);
    runtime().input.pointer.release(platform::right_button);
    MS_READ(&X, &Y, &BUTTONS);
    EXPECT_EQ(BUTTONS, 0);
}

TEST_F(MouseServices, PutCursMovesThePointer)
{
    MS_PUT_CURS(200, 300);
    int X, Y, BUTTONS;
    MS_READ(&X, &Y, &BUTTONS);
    EXPECT_EQ(X, 200);
    EXPECT_EQ(Y, 300);
}

TEST_F(MouseServices, PressAndReleaseDataCountPerButton)
{
    auto& pointer = runtime().input.pointer;
    pointer.move_to({10, 20});
    pointer.press(platform::left_button);
    pointer.release(platform::left_button);
    pointer.move_to({30, 40});
    pointer.press(platform::left_button);

    int X = 0, Y = 0, TIMES = 0;
    // The result is the state of the buttons now, whereas TIMES and the position tell of the past:
    // two presses, the last at (30, 40).
    EXPECT_EQ(MS_BUT_PRESS(&X, &Y, 0, &TIMES), 1) << "the left button is down";
    EXPECT_EQ(TIMES, 2);
    EXPECT_EQ(X, 30);
    EXPECT_EQ(Y, 40);
    // The call before took the count, so only presses made since then would be reported.
    MS_BUT_PRESS(&X, &Y, 0, &TIMES);
    EXPECT_EQ(TIMES, 0);

    // Still 1, because the left button was pressed again after its only release at (10, 20).
    EXPECT_EQ(MS_BUT_REL(&X, &Y, 0, &TIMES), 1);
    EXPECT_EQ(TIMES, 1);
    EXPECT_EQ(X, 10);
    EXPECT_EQ(Y, 20);
    MS_BUT_PRESS(&X, &Y, 1, &TIMES);
    EXPECT_EQ(TIMES, 0) << "the right button was never pressed";
}

struct ShapeCase {
    // A signed char holds -128 to 127, so the cases try both ends of the type as well as -1 and 7,
    // the nearest values outside the known range. These fall back to the default image.
    signed char type;
    const unsigned short* image;
    const char* name;
    gfx::Point hot;
};

TEST_F(MouseServices, CursChoosesTheImageAndHotSpotByType)
{
    for (ShapeCase c : {ShapeCase{0, DEFAULT_IMG, "DEFAULT_IMG", {1, 7}},
                        ShapeCase{1, ARROW_IMG, "ARROW_IMG", {1, 7}},
                        ShapeCase{2, CHECK_IMG, "CHECK_IMG", {5, 10}},
                        ShapeCase{3, CROSS_IMG, "CROSS_IMG", {7, 7}},
                        ShapeCase{4, GLOVE_IMG, "GLOVE_IMG", {4, 0}},
                        ShapeCase{5, IBEAM_IMG, "IBEAM_IMG", {7, 7}},
                        ShapeCase{6, FGLOVE_IMG, "FGLOVE_IMG", {7, 0}},
                        ShapeCase{7, DEFAULT_IMG, "DEFAULT_IMG", {1, 7}},
                        ShapeCase{-1, DEFAULT_IMG, "DEFAULT_IMG", {1, 7}},
                        ShapeCase{127, DEFAULT_IMG, "DEFAULT_IMG", {1, 7}},
                        ShapeCase{-128, DEFAULT_IMG, "DEFAULT_IMG", {1, 7}}}) {
        SCOPED_TRACE(testing::Message() << "MS_CURS(" << int{c.type} << ") " << c.name);
        MS_CURS(6);  // something else first, so that every case is a change
        MS_CURS(3);
        // Only the call under test may be in the trace, which is compared as a whole.
        trace_.clear();
        MS_CURS(c.type);
        const platform::PointerShape& shape = runtime().picture.overlay.shape;
        EXPECT_EQ(shape.hot_spot, c.hot);
        for (int row = 0; row < 16; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            // An image is 32 words, the 16 rows of the screen mask followed by the 16 of the
            // cursor mask.
            EXPECT_EQ(shape.screen_mask[row], c.image[row]);
            EXPECT_EQ(shape.cursor_mask[row], c.image[16 + row]);
        }
        EXPECT_EQ(trace_.lines(), std::vector<std::string>{"mouse shape " + std::to_string(c.hot.x) + " " +
                                                           std::to_string(c.hot.y)});
        // MS_CURS leaves the image's segment in the global SREGS, and a segment of 0 would have
        // made the driver ignore the shape.
        EXPECT_EQ(SREGS.ES, FP_SEG(c.image));
        EXPECT_NE(SREGS.ES, 0);
    }
}

// With the pointer shown, the counter is at 0 and one stray hide would make it vanish, so
// visibility betrays a change here.
TEST_F(MouseServices, ShapeAndLimitsChangeNeitherTheFlagNorTheShowCounter)
{
    MS_SHOW();
    MS_CURS(2);
    MS_XLIMIT(0, 100);
    MS_YLIMIT(0, 100);
    EXPECT_EQ(MOUSE, 1);
    EXPECT_TRUE(runtime().picture.overlay.visible);
}

}  // namespace
