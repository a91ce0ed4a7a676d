/*
 * Tests the drawing functions by calling them and reading the resulting pixels back from the
 * screen held in the runtime. The fixture starts graphics with a recording display in a fresh
 * runtime, and tests then compare hex pictures, bounding boxes or colour counts with worked-out
 * values. Settings persist between calls until graphics is started again, and graphresult forgets
 * an error once it is read, so the order of calls matters throughout. The last part replays
 * drawing sequences twice, once left to themselves and once with the pixels read after every step,
 * and demands the same picture from both.
 */
#include "platform/dos/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "trace_fixture.h"
#include "platform/base/fonts.h"
#include "platform/dos/runtime.h"
#include "tests/support/fake_display.h"
#include "tests/support/fresh_runtime.h"

namespace {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

// Looks the screen up on every call instead of keeping a reference, because closegraph leaves the
// pointer null and initgraph sets it again. There is no null check, so graphics must be running
// when this is called.
gfx::Screen& screen() { return *platform::runtime().picture.screen; }

// Rows of hex digits of the screen's area r, so that a failure shows the picture.
std::vector<std::string> picture(Rect r)
{
    std::vector<std::string> out;
    // Both edges of r are included: the area (9, 9)-(21, 11) gives three strings of 13 digits. A
    // pixel must be 0 to 15 to have a digit.
    for (int y = r.top; y <= r.bottom; ++y) {
        std::string row;
        for (int x = r.left; x <= r.right; ++x)
            row += "0123456789abcdef"[screen().at({x, y})];
        out.push_back(row);
    }
    return out;
}

// The smallest rectangle holding every pixel of the screen that is not 0.
Rect inked()
{
    // Starts inside out so that the first inked pixel sets all four sides. On a blank screen it
    // stays that way and equals no real rectangle, so a comparison with an expected box then
    // fails.
    Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < screen().size().height; ++y)
        for (int x = 0; x < screen().size().width; ++x)
            if (screen().at({x, y}) != 0)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

// Counts over the whole screen, so an exact count also shows that nothing was drawn outside the
// area a test looks at.
long count_colour(int colour)
{
    return std::count(screen().pixels().begin(), screen().pixels().end(), colour);
}

std::string describe(Rect r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Graphics started on a VGA adapter with a recording display, in a fresh runtime.
class GraphicsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The display must be in place before start(), since initgraph opens it and the tests
        // check what it recorded.
        display_ = &test_support::install_fake_display();
        start();
        // Stops the test here if start-up failed, because screen() would otherwise dereference a
        // null pointer.
        ASSERT_NE(platform::runtime().picture.screen, nullptr);
    }

    // The launcher's graphics start-up; the result of graphresult.
    int start()
    {
        // The driver and the font are registered before initgraph, as a program with linked-in
        // drivers does. A driver number of 0 asks for detection, and initgraph writes its answer
        // back through both pointers, so they are set to 0 again for every start. Reading
        // graphresult here also clears it.
        registerfarbgidriver(EGAVGA_DRIVER_FAR);
        registerfarbgifont(SMALL_FONT_FAR);
        driver_ = 0;
        mode_ = 0;
        initgraph(&driver_, &mode_, "\\tc");
        return graphresult();
    }

    // Being a member, this is built before SetUp runs, so a test does not inherit the settings of
    // the one before it.
    test_support::FreshRuntime fresh_;
    test_support::FakeDisplay* display_ = nullptr;
    int driver_ = 0;
    int mode_ = 0;
};

// --- start-up and shut-down ---------------------------------------------

TEST_F(GraphicsTest, InitgraphDetectsTheAdaptersHighestMode)
{
    struct Case {
        const char* adapter;
        Size size;
        int driver;
        int mode;
    };
    for (const Case& c : {Case{"vga", {640, 480}, 9, 2}, Case{"ega", {640, 350}, 3, 1}}) {
        SCOPED_TRACE(c.adapter);
        // Made anew for each adapter, so that the lines it holds belong to this start alone.
        trace_test::TraceCapture trace;
        platform::runtime().settings.adapter = c.adapter;
        // Forgets the opening recorded by SetUp or by the previous adapter; otherwise the list
        // below would hold more than one size.
        display_->opened.clear();
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(getmaxx(), c.size.width - 1);
        EXPECT_EQ(getmaxy(), c.size.height - 1);
        EXPECT_EQ(screen().size(), c.size);
        EXPECT_EQ(display_->opened, std::vector<Size>{c.size});
        EXPECT_EQ(driver_, c.driver);
        EXPECT_EQ(mode_, c.mode);
        EXPECT_EQ(trace.lines(), std::vector<std::string>{"graphics open " + std::to_string(c.size.width) + " " +
                                                          std::to_string(c.size.height)});
        EXPECT_STREQ(grapherrormsg(0), "No error");
    }
}

TEST_F(GraphicsTest, InitgraphResetsEverySettingAndClearsTheScreen)
{
    // Each setting is moved away from its default, and the bar then covers the screen with colour
    // 2. Anything that start() fails to reset shows up in one of the drawings below.
    setcolor(4);
    setbkcolor(3);
    setfillstyle(1, 2);
    setlinestyle(1, 0, 3);
    setwritemode(1);
    settextstyle(2, 0, 0);
    setusercharsize(5, 1, 5, 1);
    settextjustify(1, 1);
    bar(0, 0, 639, 479);
    ASSERT_EQ(start(), 0);

    EXPECT_EQ(count_colour(0), 640 * 480) << "the new screen is cleared";
    EXPECT_EQ(platform::runtime().picture.background, 0);
    // Line: colour 15, solid, one pixel wide, copied.
    line(10, 10, 20, 10);
    // The second line tells copying from exclusive-or: in exclusive-or mode it would erase the
    // first and the middle row would read all zeros.
    line(10, 10, 20, 10);
    EXPECT_EQ(picture({9, 9, 21, 11}), (std::vector<std::string>{"0000000000000", "0fffffffffff0", "0000000000000"}));
    // Fill: solid in colour 15.
    bar(30, 30, 31, 31);
    EXPECT_EQ(picture({30, 30, 31, 31}), (std::vector<std::string>{"ff", "ff"}));
    // Text: the 8 x 8 font at size 1, placed by its left end and top.
    clearviewport();
    outtextxy(100, 200, "H");
    const Rect box = inked();
    EXPECT_TRUE(Rect({100, 200, 107, 207}).contains({box.left, box.top}) &&
                Rect({100, 200, 107, 207}).contains({box.right, box.bottom}))
        << describe(box);
}

TEST_F(GraphicsTest, InitgraphFailsForAnAdapterWithoutADriver)
{
    // Graphics is closed first, so that the null screen and the empty list of openings checked
    // below describe the failed start and not the one made by SetUp.
    closegraph();
    display_->opened.clear();
    trace_test::TraceCapture trace;
    platform::runtime().settings.adapter = "cga";
    const int result = start();
    EXPECT_LT(result, 0);
    // On failure initgraph puts the error code into the driver variable, so the caller can learn
    // of it there as well as from graphresult.
    EXPECT_EQ(driver_, result);
    EXPECT_NE(std::string(grapherrormsg(result)).find("CGA"), std::string::npos) << grapherrormsg(result);
    EXPECT_EQ(platform::runtime().picture.screen, nullptr);
    EXPECT_TRUE(display_->opened.empty()) << "no display is opened for an adapter without a driver";
    EXPECT_TRUE(trace.lines().empty());
    // start() has already read the result once, so this second reading must give 0 although the
    // start failed.
    EXPECT_EQ(graphresult(), 0) << "graphresult forgets the result once read";
}

TEST_F(GraphicsTest, InitgraphFailsWithTheDisplaysMessage)
{
    closegraph();
    // Makes the fake display refuse to open with this text, which must come back unchanged through
    // grapherrormsg.
    display_->open_error = "no display here";
    trace_test::TraceCapture trace;
    const int result = start();
    EXPECT_LT(result, 0);
    EXPECT_STREQ(grapherrormsg(result), "no display here");
    EXPECT_EQ(platform::runtime().picture.screen, nullptr);
    EXPECT_TRUE(trace.lines().empty());
    // Drawing without graphics does nothing and does not fail.
    bar(0, 0, 10, 10);
    line(0, 0, 10, 10);
    outtextxy(0, 0, "x");
    clearviewport();
}

TEST_F(GraphicsTest, InitgraphWithoutADisplayAlwaysOpens)
{
    closegraph();
    platform::runtime().display.reset();
    // The reset above drops the object that display_ pointed to, so the pointer is cleared and
    // must not be used in the rest of this test.
    display_ = nullptr;
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(screen().size(), (Size{640, 480}));
    closegraph();
    EXPECT_EQ(platform::runtime().picture.screen, nullptr);
}

TEST_F(GraphicsTest, RegistrationKnowsOnlyTheProgramsOwnObjects)
{
    // A text that names a screen driver is not enough to be accepted. The real driver is also
    // refused when it is offered as a font, so each function knows its own kind of object.
    static const char other[] = "EGA/VGA screen driver";
    EXPECT_GE(registerfarbgidriver(EGAVGA_DRIVER_FAR), 0);
    EXPECT_GE(registerfarbgifont(SMALL_FONT_FAR), 0);
    EXPECT_LT(registerfarbgidriver(other), 0);
    EXPECT_LT(registerfarbgifont(EGAVGA_DRIVER_FAR), 0);
    EXPECT_LT(registerfarbgidriver(nullptr), 0);
    graphresult();
}

TEST_F(GraphicsTest, ClosegraphShowsTheLastPictureThenLeavesGraphics)
{
    // The capture begins after SetUp has opened graphics, so the closing line is the only one
    // expected.
    trace_test::TraceCapture trace;
    closegraph();
    EXPECT_EQ(display_->closed, 1);
    EXPECT_EQ(trace.lines(), std::vector<std::string>{"graphics close"});
    EXPECT_EQ(platform::runtime().picture.screen, nullptr);

    // After closegraph the image operations leave the caller's buffer alone.
    std::vector<std::uint8_t> buffer(imagesize(0, 0, 9, 9), 0xAB);
    // The buffer was filled with 0xAB, so a single byte written by getimage would lower the count
    // below its size. The putimage that follows must simply return, as there is no screen to draw
    // on.
    getimage(0, 0, 9, 9, buffer.data());
    putimage(0, 0, buffer.data(), 4);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xAB), static_cast<long>(buffer.size()));
    closegraph();
    EXPECT_EQ(display_->closed, 1) << "a second closegraph closes nothing";
    EXPECT_EQ(trace.lines().size(), 1u);
}

// --- colours and fills ---------------------------------------------------

TEST_F(GraphicsTest, SetbkcolorTakesOnlyColoursZeroToFifteen)
{
    auto& rt = platform::runtime();
    for (int c : {0, 1, 7, 15}) {
        SCOPED_TRACE(c);
        setbkcolor(c);
        EXPECT_EQ(rt.picture.background, c);
    }
    // The value 16 shows that this function does not mask as the drawing colours do: its low four
    // bits are 0, yet the background must read 15.
    for (int c : {-1, 16, 255, 0x10f}) {
        SCOPED_TRACE(c);
        setbkcolor(c);
        EXPECT_EQ(rt.picture.background, 15);
    }
    // The background is a setting kept apart from the pixels. Cleared pixels stay number 0
    // whatever background was chosen.
    EXPECT_EQ(count_colour(0), 640 * 480) << "the screen's numbers do not change";
}

TEST_F(GraphicsTest, ClearviewportSetsTheWholeScreenToColourZero)
{
    setfillstyle(1, 9);
    bar(-10, -10, 700, 500);
    EXPECT_EQ(count_colour(9), 640 * 480);
    clearviewport();
    EXPECT_EQ(count_colour(0), 640 * 480);
}

TEST_F(GraphicsTest, BarFillsBothCornersInAnyOrderWithoutOutline)
{
    // Colour 14 would appear as an "e" in the picture if bar drew an outline in the line colour.
    setcolor(14);
    setfillstyle(1, 5);
    const std::vector<std::string> want = {"00000", "05550", "05550", "00000"};
    for (Rect r : {Rect{11, 11, 13, 12}, Rect{13, 12, 11, 11}, Rect{11, 12, 13, 11}}) {
        SCOPED_TRACE(describe(r));
        clearviewport();
        bar(r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(picture({10, 10, 14, 13}), want);
        // Columns 11 to 13 by rows 11 and 12 make 6 pixels, whichever corner is given first.
        EXPECT_EQ(count_colour(5), 6);
    }
}

TEST_F(GraphicsTest, BarClipsAtEveryEdge)
{
    setfillstyle(1, 3);
    struct Case {
        Rect r;
        Rect on_screen;
    };
    // Each rectangle is paired with the part of it that remains. Both corners are inclusive, so -5
    // to 2 leaves columns 0 to 2, three wide, and a bottom of 480 is already one row beyond the
    // last, 479.
    const Case cases[] = {
        {{-5, 10, 2, 12}, {0, 10, 2, 12}},
        {{630, 10, 900, 12}, {630, 10, 639, 12}},
        {{10, -100, 12, 1}, {10, 0, 12, 1}},
        {{10, 470, 12, 480}, {10, 470, 12, 479}},
        {{-1, -1, 640, 480}, {0, 0, 639, 479}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.r));
        clearviewport();
        bar(c.r.left, c.r.top, c.r.right, c.r.bottom);
        EXPECT_EQ(inked(), c.on_screen);
        // The bounding box alone would accept a bar with gaps, so the count is compared with the
        // full area: the first case leaves 3 x 3 = 9 pixels.
        EXPECT_EQ(count_colour(3), static_cast<long>(c.on_screen.width()) * c.on_screen.height());
    }
}

TEST_F(GraphicsTest, BarIgnoresTheWriteModeAndTheEmptyPatternFillsWithColourZero)
{
    setwritemode(1);
    setfillstyle(1, 6);
    bar(0, 0, 3, 3);
    bar(0, 0, 3, 3);
    EXPECT_EQ(count_colour(6), 16) << "bar draws the same in exclusive-or mode";
    // Pattern 0 still writes pixels: it puts colour 0 over the 6s and does not leave them alone,
    // which opens the hole seen in the middle.
    setfillstyle(0, 6);
    bar(1, 1, 2, 2);
    EXPECT_EQ(picture({0, 0, 3, 3}), (std::vector<std::string>{"6666", "6006", "6006", "6666"}));
}

TEST_F(GraphicsTest, ColoursAboveFifteenUseTheirLowFourBits)
{
    // 0x1A keeps only its low four bits, 10, and 0x2C keeps 12, which picture() shows as "a" and
    // "c".
    setfillstyle(1, 0x1A);
    bar(0, 0, 0, 0);
    setcolor(0x2C);
    line(1, 0, 1, 0);
    EXPECT_EQ(picture({0, 0, 1, 0}), std::vector<std::string>{"ac"});
}

// --- lines and rectangles ------------------------------------------------

TEST_F(GraphicsTest, ThinLinesIncludeBothEnds)
{
    struct Case {
        const char* name;
        Point a, b;
        std::vector<std::string> want;  // of the area (0, 0)-(5, 3)
    };
    // The shallow line takes six steps across and drops two rows. Its row is x * 2 / 5 rounded,
    // which gives 0, 0, 1, 1, 2, 2 for x from 0 to 5 and so two pixels in each row.
    const Case cases[] = {
        {"horizontal", {1, 1}, {4, 1}, {"000000", "0ffff0", "000000", "000000"}},
        {"backwards", {4, 1}, {1, 1}, {"000000", "0ffff0", "000000", "000000"}},
        {"vertical", {2, 0}, {2, 3}, {"00f000", "00f000", "00f000", "00f000"}},
        {"diagonal", {0, 0}, {3, 3}, {"f00000", "0f0000", "00f000", "000f00"}},
        {"shallow", {0, 0}, {5, 2}, {"ff0000", "00ff00", "0000ff", "000000"}},
        {"one point", {3, 2}, {3, 2}, {"000000", "000000", "000f00", "000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearviewport();
        line(c.a.x, c.a.y, c.b.x, c.b.y);
        EXPECT_EQ(picture({0, 0, 5, 3}), c.want);
        // The picture covers just a corner of the screen. Cutting the inked box down to that
        // corner leaves it unchanged only if no pixel lies outside.
        EXPECT_EQ(inked().intersected({0, 0, 5, 3}), inked()) << "nothing drawn outside the area";
    }
}

TEST_F(GraphicsTest, LinesClipAtEveryEdge)
{
    struct Case {
        const char* name;
        Point a, b;
        Rect on_screen;
    };
    const Case cases[] = {
        {"across the screen", {-50, 100}, {700, 100}, {0, 100, 639, 100}},
        {"off the top", {5, -20}, {5, 3}, {5, 0, 5, 3}},
        {"off the bottom", {7, 470}, {7, 1000}, {7, 470, 7, 479}},
        {"corner to corner", {0, 0}, {639, 479}, {0, 0, 639, 479}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearviewport();
        line(c.a.x, c.a.y, c.b.x, c.b.y);
        EXPECT_EQ(inked(), c.on_screen);
    }
    clearviewport();
    // This line ends one pixel short of the corner (0, 0), and the next starts in column 640, one
    // past the last. Both test the clipping right at its limit.
    line(-30, -30, -1, -1);
    line(640, 0, 700, 479);
    EXPECT_EQ(count_colour(0), 640 * 480) << "lines wholly off the screen draw nothing";
}

TEST_F(GraphicsTest, ThickLinesAreThreePixelsAcrossTheirMajorAxis)
{
    // The extra width goes one pixel to each side of the line and its length stays the same: the
    // horizontal line in row 3 covers rows 2 to 4 but still columns 2 to 6, and the vertical one
    // in column 9 covers columns 8 to 10.
    setlinestyle(0, 0, 3);
    line(2, 3, 6, 3);
    line(9, 1, 9, 4);
    EXPECT_EQ(picture({0, 0, 11, 5}), (std::vector<std::string>{
                                          "000000000000",
                                          "00000000fff0",
                                          "00fffff0fff0",
                                          "00fffff0fff0",
                                          "00fffff0fff0",
                                          "000000000000",
                                      }));
    // A steep line is widened across, a shallow one up and down: 3 pixels a step.
    clearviewport();
    // With 10 columns against 40 rows the line is steep, so it makes one step in each of its 41
    // rows and every step is three pixels wide, 123 in all.
    line(100, 100, 110, 140);
    EXPECT_EQ(count_colour(15), 41 * 3);
    for (int y = 100; y <= 140; ++y) {
        int in_row = 0;
        for (int x = 90; x <= 120; ++x)
            in_row += screen().at({x, y}) == 15;
        EXPECT_EQ(in_row, 3) << "row " << y;
    }
}

TEST_F(GraphicsTest, DottedThickLinesDrawTwoStepsOfEveryFour)
{
    setlinestyle(1, 0, 3);
    line(76, 99, 84, 99);  // the edit form's insert cursor: 9 pixels
    // The nine steps go on, on, off, off and round again, so columns 76, 77, 80, 81 and 84 are
    // inked. The gaps run through all three rows, because the pattern is counted along the line
    // and not across it.
    EXPECT_EQ(picture({75, 97, 85, 101}), (std::vector<std::string>{
                                              "00000000000",
                                              "0ff00ff00f0",
                                              "0ff00ff00f0",
                                              "0ff00ff00f0",
                                              "00000000000",
                                          }));
}

TEST_F(GraphicsTest, RectangleIsFourLinesWithBothCorners)
{
    rectangle(1, 1, 4, 3);
    const std::vector<std::string> want = {"000000", "0ffff0", "0f00f0", "0ffff0", "000000"};
    EXPECT_EQ(picture({0, 0, 5, 4}), want);
    clearviewport();
    rectangle(4, 3, 1, 1);
    EXPECT_EQ(picture({0, 0, 5, 4}), want) << "corners in any order";
}

TEST_F(GraphicsTest, ThickRectanglesHaveSquareCorners)
{
    setlinestyle(0, 0, 3);
    // The three-pixel sides reach one pixel beyond the corners, so the frame covers columns 1 to 8
    // and rows 1 to 7 and leaves a hole of two pixels in row 4. Four plain thick lines would miss
    // the outermost corner pixels such as (1, 1), since thick lines are not lengthened.
    rectangle(2, 2, 7, 6);
    EXPECT_EQ(picture({0, 0, 9, 8}), (std::vector<std::string>{
                                         "0000000000",
                                         "0ffffffff0",
                                         "0ffffffff0",
                                         "0ffffffff0",
                                         "0fff00fff0",
                                         "0ffffffff0",
                                         "0ffffffff0",
                                         "0ffffffff0",
                                         "0000000000",
                                     }));
}

TEST_F(GraphicsTest, ExclusiveOrDrawingTwiceErases)
{
    // A background with every colour, so that XOR has something to change.
    for (int i = 0; i < 16; ++i) {
        setfillstyle(1, i);
        bar(i * 4, 0, i * 4 + 3, 63);
    }
    const auto before = picture({0, 0, 70, 70});
    setcolor(11);
    setwritemode(1);
    struct Case {
        const char* name;
        int style;
        int thickness;
        bool is_rectangle;
        Rect r;
    };
    // The last two rectangles are the hard ones in exclusive-or mode. When top and bottom share a
    // row, or all four sides share one pixel, drawing the sides one after another would reach
    // pixels an even number of times and cancel them.
    const Case cases[] = {
        {"thin line", 0, 1, false, {0, 0, 60, 50}},
        {"thick line", 0, 3, false, {3, 60, 40, 5}},
        {"dotted thick line", 1, 3, false, {10, 10, 50, 10}},
        {"thin rectangle", 0, 1, true, {5, 5, 40, 30}},
        {"thick rectangle", 0, 3, true, {5, 5, 40, 30}},
        {"dotted thick rectangle", 1, 3, true, {8, 8, 20, 12}},
        {"flat thick rectangle", 0, 3, true, {10, 20, 30, 20}},
        {"one-pixel thick rectangle", 0, 3, true, {30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setlinestyle(c.style, 0, c.thickness);
        for (int twice = 0; twice < 2; ++twice) {
            if (c.is_rectangle)
                rectangle(c.r.left, c.r.top, c.r.right, c.r.bottom);
            else
                line(c.r.left, c.r.top, c.r.right, c.r.bottom);
            if (twice == 0) {
                // Without this check a case that draws nothing at all would pass the comparison
                // after the second drawing.
                EXPECT_NE(picture({0, 0, 70, 70}), before) << "the first drawing shows";
            }
        }
        EXPECT_EQ(picture({0, 0, 70, 70}), before);
    }
}

TEST_F(GraphicsTest, ExclusiveOrReachesEachPixelOnce)
{
    setcolor(9);
    setwritemode(1);
    setlinestyle(0, 0, 3);
    rectangle(10, 10, 20, 15);
    // The sides at 10 and 20 by 10 and 15 widen to columns 9 to 21 and rows 9 to 16, and the hole
    // is columns 12 to 18 by rows 12 and 13, so 104 - 14 = 90 pixels are set. A pixel reached
    // twice would fall back to 0 and lower the count.
    EXPECT_EQ(count_colour(9), 13 * 8 - 7 * 2) << "a 13 x 8 frame around a 7 x 2 hole";
    EXPECT_EQ(count_colour(0) + count_colour(9), 640 * 480) << "no pixel was reached twice";
}

TEST_F(GraphicsTest, WriteModeDecidesBetweenCopyAndExclusiveOr)
{
    setfillstyle(1, 3);
    bar(0, 0, 9, 0);
    setcolor(5);
    line(0, 0, 4, 0);
    setwritemode(1);
    line(5, 0, 9, 0);
    // The first half is copied and reads 5 whatever lay beneath; the second half combines 5 with
    // the 3 of the bar, and 5 ^ 3 = 6.
    EXPECT_EQ(picture({0, 0, 9, 0}), std::vector<std::string>{"5555566666"});
}

TEST_F(GraphicsTest, BadLineSettingsAreRefusedAndChangeNothing)
{
    // Reads away any earlier error, so that each negative result below belongs to the call just
    // before it.
    graphresult();
    setlinestyle(7, 0, 1);
    EXPECT_LT(graphresult(), 0);
    setlinestyle(0, 0, 2);
    EXPECT_LT(graphresult(), 0);
    setwritemode(5);
    EXPECT_LT(graphresult(), 0);
    line(0, 0, 3, 0);
    // A second identical line would erase the first if the refused write mode had been taken. The
    // empty second row of the picture shows that the refused thickness was not taken either.
    line(0, 0, 3, 0);
    EXPECT_EQ(picture({0, 0, 3, 1}), (std::vector<std::string>{"ffff", "0000"})) << "still thin, solid and copied";
}

TEST_F(GraphicsTest, UserLinePatternRepeatsEverySixteenSteps)
{
    // The pattern has its first and last of sixteen bits set, so steps 0 and 15 are drawn, then 16
    // and 31, then 32. That is why the inked pixels meet in pairs at each repeat, and step 33 is
    // blank.
    setlinestyle(4, 0x8001, 1);
    line(0, 0, 33, 0);
    EXPECT_EQ(picture({0, 0, 33, 0}), std::vector<std::string>{"f00000000000000ff00000000000000ff0"});
}

// --- text ----------------------------------------------------------------

// Draws text at (x, y) and returns the inked box; the screen is cleared first.
Rect ink_of(int x, int y, const char* text)
{
    clearviewport();
    outtextxy(x, y, text);
    return inked();
}

TEST_F(GraphicsTest, BitmapTextSetsOnlyTheGlyphsPixels)
{
    setfillstyle(1, 2);
    bar(0, 0, 20, 10);
    setcolor(12);
    outtextxy(1, 1, "A");
    const auto& glyph = *gfx::fonts::bitmap::glyph('A');
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // The highest bit of a glyph's row is its leftmost pixel, so column 0 tests 0x80 and
            // column 7 tests 0x01. Where the bit is clear the bar's colour 2 must still show, as
            // text does not paint its background.
            const bool ink = glyph[static_cast<std::size_t>(row)] & (0x80 >> col);
            EXPECT_EQ(screen().at({1 + col, 1 + row}), ink ? 12 : 2) << "row " << row << " column " << col;
        }
    // The two colours together must still number the bar's 21 x 11 pixels, so no ink fell outside
    // it.
    EXPECT_EQ(count_colour(12) + count_colour(2), 21 * 11);
}

TEST_F(GraphicsTest, BitmapTextAtSizeTwoDoublesEveryPixel)
{
    outtextxy(0, 0, "Hi");
    const auto small = picture({0, 0, 15, 7});
    clearviewport();
    settextstyle(0, 0, 2);
    outtextxy(0, 0, "Hi");
    // Every pixel of the doubled text is looked up at half its coordinates: (5, 3) must match (2,
    // 1) of the small picture. Two characters at size 2 take 32 x 16 pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(screen().at({x, y}), small[static_cast<std::size_t>(y / 2)][static_cast<std::size_t>(x / 2)] == 'f'
                                               ? 15
                                               : 0)
                << "(" << x << ", " << y << ")";
    EXPECT_EQ(inked().intersected({0, 0, 31, 15}), inked());
}

TEST_F(GraphicsTest, BitmapTextIsPlacedByItsBox)
{
    // The box of n characters at size s is 8 s n across and 8 s down.
    struct Case {
        int size, horiz, vert;
        Point box_corner;  // top left of the box for the point (300, 200), 3 characters
    };
    // Three characters at size 1 make a box of 24 x 8, so centring moves it by 12 and 4. Right
    // justification moves it by only 23, because the point's own column is the last of the box;
    // for the same reason a size 2 box of 16 rows placed by its bottom moves up by 15.
    const Case cases[] = {
        {1, 0, 2, {300, 200}},                  // left, top
        {1, 0, 0, {300, 193}},                  // left, bottom: the bottom row is the point's
        {1, 1, 1, {300 - 12, 200 - 4}},         // centred both ways
        {1, 2, 2, {300 - 23, 200}},             // right: the last column is the point's
        {2, 0, 0, {300, 200 - 15}},             // the blanker's size 2, left and bottom
        {2, 1, 1, {300 - 24, 200 - 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", justify " << c.horiz << " " << c.vert);
        settextstyle(0, 0, c.size);
        settextjustify(0, 2);
        // Measures where the ink lies within its box when the box starts at the point itself. The
        // other placements are compared with these offsets, so the blank margins of the glyphs
        // drop out of the result.
        const Rect at_left_top = ink_of(300, 200, "H-H");
        settextjustify(c.horiz, c.vert);
        const Rect placed = ink_of(300, 200, "H-H");
        EXPECT_EQ(placed.left - c.box_corner.x, at_left_top.left - 300);
        EXPECT_EQ(placed.top - c.box_corner.y, at_left_top.top - 200);
        EXPECT_EQ(placed.width(), at_left_top.width());
    }
}

TEST_F(GraphicsTest, TheHelpPanelsLongestLineEndsInsideThePanel)
{
    settextjustify(0, 0);
    // The text has 58 characters of 8 pixels, 464 in all, so from column 20 its box ends in column
    // 483. Bottom justification puts its eight rows at 462 to 469.
    const Rect box = ink_of(20, 469, "Normally overtype, INS for insert mode; HOME, END, cursor ");
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.right, 483);
    EXPECT_LE(box.bottom, 469);
    EXPECT_GE(box.top, 462);
}

TEST_F(GraphicsTest, TextIgnoresTheWriteMode)
{
    setwritemode(1);
    for (int font : {0, 2}) {
        SCOPED_TRACE(font);
        settextstyle(font, 0, font == 0 ? 1 : 0);
        clearviewport();
        outtextxy(50, 50, "AB");
        // The count after one drawing is kept because exclusive-or would bring it down to 0 at the
        // second. The check that it exceeds 0 rules out text that was never drawn.
        const long once = count_colour(15);
        outtextxy(50, 50, "AB");
        EXPECT_GT(once, 0);
        EXPECT_EQ(count_colour(15), once);
    }
}

// The screen's pixels as rows of hex digits, the whole screen.
std::vector<std::string> whole_picture() { return picture(screen().bounds()); }

TEST_F(GraphicsTest, TextOverAnEdgeSetsTheSamePixelsAsInsideOnlyThoseOnTheScreen)
{
    settextjustify(1, 1);
    for (int font : {0, 2}) {
        SCOPED_TRACE(font);
        settextstyle(font, 0, font == 0 ? 2 : 0);
        setusercharsize(79, 50, 59, 20);
        clearviewport();
        outtextxy(320, 240, "Edge");
        const Rect box = inked();
        // This picture of the text, wholly on the screen, is the reference for all four edges
        // below.
        const auto inside = whole_picture();
        // The same text moved so that its box crosses each edge in turn.
        const struct {
            const char* edge;
            int dx, dy;
        } cases[] = {{"left", -box.left - box.width() / 2, 0},
                     {"right", 639 - box.right + box.width() / 2, 0},
                     {"top", 0, -box.top - box.height() / 2},
                     {"bottom", 0, 479 - box.bottom + box.height() / 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.edge);
            clearviewport();
            outtextxy(320 + c.dx, 240 + c.dy, "Edge");
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    // Maps a pixel of the shifted text back to its place in the reference picture.
                    // Pixels that come from beyond the reference count as blank, which also keeps
                    // the index within its rows.
                    const int from_x = x - c.dx, from_y = y - c.dy;
                    const bool was_inked = from_x >= 0 && from_x < 640 && from_y >= 0 && from_y < 480 &&
                                           inside[static_cast<std::size_t>(from_y)][static_cast<std::size_t>(from_x)] != '0';
                    ASSERT_EQ(screen().at({x, y}) != 0, was_inked) << "(" << x << ", " << y << ")";
                }
        }
    }
}

TEST_F(GraphicsTest, TextIsTheSameAfterManyOtherStrings)
{
    settextstyle(2, 0, 0);
    setusercharsize(3, 1, 3, 1);
    clearviewport();
    outtextxy(100, 100, "Title");
    const auto first = whole_picture();
    // More strings than are kept, as typing into the title makes.
    for (int i = 0; i < 1200; ++i)
        outtextxy(100, 300, std::to_string(i).c_str());
    clearviewport();
    outtextxy(100, 100, "Title");
    EXPECT_EQ(whole_picture(), first);
}

TEST_F(GraphicsTest, CharactersWithoutGlyphsAreBlankButTakeTheirPlace)
{
    settextjustify(0, 2);
    for (int font : {0, 2}) {
        SCOPED_TRACE(font);
        settextstyle(font, 0, font == 0 ? 1 : 0);
        setusercharsize(2, 1, 2, 1);
        // Every string is drawn at the same point and read over the same area, so two equal
        // pictures mean both the same glyphs and the same distance between them.
        const auto drawn = [](const char* text) {
            clearviewport();
            outtextxy(10, 100, text);
            return picture({0, 80, 120, 140});
        };
        const auto with_space = drawn("A B");
        // The literal is split because a hex escape takes in as many hex digits as follow: "\x01B"
        // would be the single character 0x1B and the letter B would be lost.
        EXPECT_EQ(drawn("A\x01" "B"), with_space);
        EXPECT_EQ(drawn("A\xe9" "B"), with_space);
    }
}

TEST_F(GraphicsTest, StrokedCapitalsAreCentredOnThePoint)
{
    settextstyle(2, 0, 0);
    settextjustify(1, 1);
    struct Case {
        int mx, dx, my, dy;
        Point at;
    };
    // The multipliers are fractions, so 79/50 widens by 1.58 and 59/20 heightens by 2.95. Each
    // case pairs them with the point the text is to be centred on.
    const Case cases[] = {
        {3, 1, 3, 1, {319, 30}},    // the title
        {79, 50, 59, 20, {118, 147}},  // a label at 640 x 480
        {79, 50, 43, 20, {513, 305}},  // a label at 640 x 350
        {1, 1, 1, 1, {200, 200}},
    };
    for (const Case& c : cases) {
        for (const char* text : {"H", "HH", "EXIT"}) {
            SCOPED_TRACE(::testing::Message() << c.mx << "/" << c.dx << " x " << c.my << "/" << c.dy << " \"" << text
                                              << "\"");
            setusercharsize(c.mx, c.dx, c.my, c.dy);
            const Rect box = ink_of(c.at.x, c.at.y, text);
            // The sum of the edges is twice the centre, which avoids halves. A difference of up to
            // 2 therefore lets the centre be one pixel off the point, as rounding may make it.
            EXPECT_LE(std::abs(box.left + box.right - 2 * c.at.x), 2) << describe(box);
            EXPECT_LE(std::abs(box.top + box.bottom - 2 * c.at.y), 2) << describe(box);
        }
    }
}

TEST_F(GraphicsTest, StrokedTextScalesByTheUserCharSize)
{
    settextstyle(2, 0, 0);
    settextjustify(0, 0);
    setusercharsize(1, 1, 1, 1);
    const Rect unit = ink_of(100, 300, "HHHH");
    // Capitals about 7 high, 6 a character across at magnification 1.
    EXPECT_GE(unit.height(), 7);
    EXPECT_LE(unit.height(), 8);
    EXPECT_LE(unit.width(), 4 * 6);
    EXPECT_EQ(unit.bottom, 300) << "left and bottom: the baseline is the point's row";
    EXPECT_GE(unit.left, 100);

    struct Case {
        int mx, dx, my, dy;
    };
    // The unreduced fractions 8/2 and 6/2 must act as 4 and 3, and 79/10 by 59/10 tests a
    // magnification that is not whole.
    for (const Case& c : {Case{4, 1, 1, 1}, Case{1, 1, 5, 1}, Case{8, 2, 6, 2}, Case{79, 10, 59, 10}}) {
        SCOPED_TRACE(::testing::Message() << c.mx << "/" << c.dx << " x " << c.my << "/" << c.dy);
        setusercharsize(c.mx, c.dx, c.my, c.dy);
        const Rect big = ink_of(100, 300, "HHHH");
        // The span between the outermost strokes grows by the magnification.
        EXPECT_NEAR((big.width() - 1), (unit.width() - 1) * c.mx / double(c.dx), 1.0 + c.mx / double(c.dx));
        // Spans are compared, one less than the pixel counts, because strokes stay one pixel wide
        // while the distance between them grows. A unit height of 7 has a span of 6, so at 5/1
        // about 30 is expected, with an allowance of 1 + 5 for rounding at either size.
        EXPECT_NEAR((big.height() - 1), (unit.height() - 1) * c.my / double(c.dy), 1.0 + c.my / double(c.dy));
        EXPECT_EQ(big.bottom, 300);
    }
}

TEST_F(GraphicsTest, StrokedCharactersKeepToEighteenPixelCellsAtMagnificationThree)
{
    // The title cursor assumes a row of 18-pixel characters centred on the point.
    settextstyle(2, 0, 0);
    setusercharsize(3, 1, 3, 1);
    settextjustify(1, 1);
    const std::string title = "WMWMWMWMWM";
    // Ten characters of 18 pixels make a row of 180, so it starts 90 before the centre, at column
    // 229, and character 3 has its cell at 229 + 54 = 283.
    const int start = 319 - 9 * static_cast<int>(title.size());
    for (std::size_t i = 0; i < title.size(); ++i) {
        SCOPED_TRACE(i);
        // Spaces in place of the other letters keep the string's length, and with it the centring,
        // so the one letter left stands where it would in the full title and can be measured
        // alone.
        std::string only(title.size(), ' ');
        only[i] = title[i];
        const Rect box = ink_of(319, 30, only.c_str());
        const int cell = start + 18 * static_cast<int>(i);
        EXPECT_GE(box.left, cell);
        EXPECT_LE(box.right, cell + 18);
        EXPECT_LE(std::abs(box.left + box.right - (2 * cell + 18)), 2) << describe(box);
    }
}

TEST_F(GraphicsTest, EightCharacterLabelsFitTheirCell)
{
    settextstyle(2, 0, 0);
    settextjustify(1, 1);
    setusercharsize(79, 50, 59, 20);
    // The labels take in wide capitals, wide small letters and letters that reach below the line.
    // Eight characters of 6 pixels at 79/50 come to about 76, and the cell has 78 columns, 80 to
    // 157, between its borders.
    for (const char* label : {"WWWWWWWW", "mmmmmmmm", "Compiler", "gjpqy|{}"}) {
        SCOPED_TRACE(label);
        const Rect box = ink_of(118, 147, label);
        EXPECT_GT(box.left, 79);
        EXPECT_LT(box.right, 158);
        EXPECT_GT(box.top, 118);
        EXPECT_LT(box.bottom, 177);
    }
}

TEST_F(GraphicsTest, BadTextSettingsAreRefusedAndChangeNothing)
{
    // Clears any earlier error first, then each setter is followed by its own reading, since one
    // reading cannot tell which of several calls failed.
    graphresult();
    const Rect before = ink_of(10, 10, "H");
    settextstyle(3, 0, 1);
    EXPECT_LT(graphresult(), 0);
    settextjustify(3, 0);
    EXPECT_LT(graphresult(), 0);
    settextjustify(0, -1);
    EXPECT_LT(graphresult(), 0);
    setusercharsize(0, 1, 1, 1);
    EXPECT_LT(graphresult(), 0);
    setfillstyle(13, 4);
    EXPECT_LT(graphresult(), 0);
    // One letter checks several settings together: a changed font, size or justification would
    // move or resize its ink.
    const Rect after = ink_of(10, 10, "H");
    EXPECT_EQ(after, before) << "still the 8 x 8 font, which inked " << describe(before) << ", not " << describe(after);
    bar(0, 0, 0, 0);
    EXPECT_EQ(screen().at({0, 0}), 15) << "still the default fill";
}

// --- saved images --------------------------------------------------------

class ImageTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        // The base class has to start graphics first, because the bars below need a screen.
        GraphicsTest::SetUp();
        // Sixteen columns of colours 0..15, four pixels each, over 20 rows.
        for (int i = 0; i < 16; ++i) {
            setfillstyle(1, i);
            bar(i * 4, 0, i * 4 + 3, 19);
        }
    }
    std::vector<std::uint8_t> save(int left, int top, int right, int bottom)
    {
        // The caller receives the saved image as its own copy, so it can be put back after the
        // screen has changed. The size comes from the same corners as the image, which is what
        // getimage relies on.
        std::vector<std::uint8_t> buffer(imagesize(left, top, right, bottom));
        getimage(left, top, right, bottom, buffer.data());
        return buffer;
    }
};

TEST_F(ImageTest, ImagesizeHoldsEveryPixelOfTheRectangle)
{
    EXPECT_GE(imagesize(0, 0, 79, 59), 80u * 60u);
    // The corners may come in either order and give the same size.
    EXPECT_EQ(imagesize(0, 0, 79, 59), imagesize(79, 59, 0, 0));
    EXPECT_GT(imagesize(0, 0, 80, 60), imagesize(0, 0, 79, 59));
}

TEST_F(ImageTest, CopyPutPutsTheSavedAreaElsewhere)
{
    const auto area = picture({0, 0, 63, 19});
    const auto image = save(0, 0, 63, 19);
    putimage(100, 200, image.data(), 0);
    EXPECT_EQ(picture({100, 200, 163, 219}), area);
    EXPECT_EQ(picture({0, 0, 63, 19}), area) << "the source is untouched";
    EXPECT_EQ(picture({99, 199, 164, 199}), std::vector<std::string>(1, std::string(66, '0')));
}

TEST_F(ImageTest, NotPutInvertsEveryColourAndTwiceRestores)
{
    const auto before = picture({0, 0, 70, 25});
    for (int round = 0; round < 2; ++round) {
        // The image is saved again in each round, so the second round inverts what the first left:
        // colour 12 becomes 3 and then 12 again. Putting the first image twice would stay at 3.
        const auto image = save(0, 0, 63, 19);
        putimage(0, 0, image.data(), 4);
        if (round == 0) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(screen().at({i * 4 + 1, 10}), 15 - i) << "colour " << i;
        }
    }
    EXPECT_EQ(picture({0, 0, 70, 25}), before);
}

TEST_F(ImageTest, TheOtherOperationsCombineWithTheScreen)
{
    struct Case {
        int op;
        int want;  // for saved colour 12 over screen colour 10
    };
    // In binary 12 is 1100 and 10 is 1010, so exclusive-or gives 6, or gives 14 and and gives 8.
    // The three results differ, so mixed-up operations cannot pass.
    for (const Case& c : {Case{1, 12 ^ 10}, Case{2, 12 | 10}, Case{3, 12 & 10}}) {
        SCOPED_TRACE(c.op);
        const auto image = save(48, 0, 51, 3);  // colour 12
        // The target is painted again for every operation, since the previous one has changed it.
        setfillstyle(1, 10);
        bar(200, 0, 203, 3);
        putimage(200, 0, image.data(), c.op);
        EXPECT_EQ(screen().at({200, 0}), c.want);
        EXPECT_EQ(screen().at({203, 3}), c.want);
        EXPECT_EQ(screen().at({204, 0}), 0);
    }
    const auto image = save(48, 0, 51, 3);
    putimage(300, 0, image.data(), 9);
    EXPECT_EQ(screen().at({300, 0}), 0) << "an unknown operation draws nothing";
}

TEST_F(ImageTest, ImagesClipAtEveryEdge)
{
    // Saving beyond the screen keeps colour 0 there; putting beyond it writes only what is on it.
    const auto corner = save(-2, -2, 5, 5);
    // The image is 8 x 8, and its first two rows and columns come from beyond the screen. Its
    // third row is therefore two zeros, then pixels 0 to 5 of the coloured columns: four of colour
    // 0 and two of colour 1.
    putimage(100, 100, corner.data(), 0);
    EXPECT_EQ(picture({100, 100, 107, 101}), (std::vector<std::string>(2, "00000000")));
    EXPECT_EQ(picture({100, 102, 107, 102}), std::vector<std::string>{"00000011"});

    // Colour 15 has no zero pixels that inked() would overlook, so the inked box is exactly the
    // part of the strip that landed. At (-2, 300) that is columns 0 and 1, rows 300 to 303.
    const auto strip = save(60, 0, 63, 3);  // colour 15
    for (Point at : {Point{-2, 300}, Point{638, 300}, Point{300, -2}, Point{300, 478}}) {
        SCOPED_TRACE(::testing::Message() << "(" << at.x << ", " << at.y << ")");
        clearviewport();
        putimage(at.x, at.y, strip.data(), 0);
        EXPECT_EQ(inked(), Rect::from_corners(at, {at.x + 3, at.y + 3}).intersected(screen().bounds()));
    }
}

// --- fills drawn over each other -----------------------------------------

void solid(int colour, int left, int top, int right, int bottom)
{
    // The fill style stays set after the call, so later bars in the same sequence use it unless
    // they choose their own.
    setfillstyle(1, colour);
    bar(left, top, right, bottom);
}

// A saved image that a later step puts back.
std::vector<std::uint8_t> kept_image;

void keep_image(int left, int top, int right, int bottom)
{
    // Resizes and zeroes the buffer each time, so nothing of an earlier run of the sequence is
    // left in it.
    kept_image.assign(imagesize(left, top, right, bottom), 0);
    getimage(left, top, right, bottom, kept_image.data());
}

// What can be seen of the screen: each pixel read on its own, the screen
// saved as an image, then the rows a display takes as drawn, then the pixels
// as a display reads them.
struct Seen {
    // The first two and the last hold one byte a pixel, row after row, so they share one
    // comparison; damaged lists row numbers in rising order.
    std::vector<std::uint8_t> read, saved;
    std::vector<int> damaged;
    std::vector<std::uint8_t> shown;
};

// The order of the readings matters. pixels() writes out whatever drawing still waits, so it comes
// last; called earlier, it would settle the picture and the single reads, the saved image and the
// damage would no longer be tested with fills waiting.
Seen look()
{
    Seen seen;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            seen.read.push_back(screen().at({x, y}));
    seen.saved.assign(imagesize(0, 0, 639, 479), 0);
    getimage(0, 0, 639, 479, seen.saved.data());
    // Drops the four bytes that come before the pixels in a saved image, so that an index in it
    // means the same place as in the other vectors.
    seen.saved.erase(seen.saved.begin(), seen.saved.begin() + 4);
    const gfx::RowDamage damage = screen().take_damage();
    for (int y = 0; y < damage.height(); ++y)
        if (damage.contains(y))
            seen.damaged.push_back(y);
    seen.shown = screen().pixels();
    return seen;
}

// Empty when the pictures are the same; else how many pixels differ, and the first.
std::string difference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want)
{
    // The lengths are compared first because the steps below walk the second vector as far as the
    // first one goes.
    if (got.size() != want.size())
        return std::to_string(got.size()) + " pixels against " + std::to_string(want.size());
    const auto first = std::mismatch(got.begin(), got.end(), want.begin());
    if (first.first == got.end())
        return "";
    const auto at = first.first - got.begin();
    // Adds up the places where the two differ: not_equal_to yields 1 for each differing pair and
    // plus sums them.
    const auto count = std::inner_product(got.begin(), got.end(), want.begin(), 0L, std::plus<>(), std::not_equal_to<>());
    // Turns the index back into a point on rows of 640: index 1290 is (10, 2).
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(at % 640) + ", " +
           std::to_string(at / 640) + "): " + std::to_string(*first.first) + " instead of " +
           std::to_string(*first.second);
}

TEST_F(GraphicsTest, FillsDrawnOverEachOtherShowWhatDrawingEachAtOnceWould)
{
    using Step = std::function<void()>;
    struct Sequence {
        const char* name;
        // The steps are stored as functions because every sequence is run many times, in growing
        // lengths and in two ways.
        std::vector<Step> steps;
    };
    // A staircase of overlapping fills, more than wait at once, then one over them.
    std::vector<Step> staircase;
    // Each fill lies 10 right and 7 down from the last and is 61 x 51, so it overlaps several of
    // its neighbours. The colours run from 1 to 15 and never 0, which would look like the empty
    // screen. The lambda copies i, as it runs long after the loop has ended.
    for (int i = 0; i < 40; ++i)
        staircase.push_back([i] { solid(i % 15 + 1, 10 * i, 7 * i, 10 * i + 60, 7 * i + 50); });
    staircase.push_back([] { solid(15, 100, 100, 500, 300); });
    const Sequence sequences[] = {
        {"overlapping fills",
         {[] { solid(1, 100, 100, 300, 250); }, [] { solid(2, 200, 150, 400, 350); },
          [] { solid(3, 50, 200, 250, 300); }, [] { solid(4, 150, 50, 350, 400); }}},
        {"nested fills",
         {[] { solid(5, 50, 50, 590, 430); }, [] { solid(6, 100, 100, 540, 380); },
          [] { solid(7, 200, 200, 440, 280); }, [] { solid(8, 300, 230, 340, 250); }}},
        {"disjoint fills, then one across them",
         {[] { solid(1, 10, 10, 100, 100); }, [] { solid(2, 200, 10, 300, 100); },
          [] { solid(3, 50, 50, 250, 60); }}},
        {"fills cut by the screen's edges",
         {[] { solid(9, -50, -50, 100, 100); }, [] { solid(10, 600, 400, 700, 500); },
          [] { solid(11, -10, 200, 700, 220); }, [] { solid(12, 90, -5, 610, 5); }}},
        {"fills along the screen's edges",
         {[] { solid(1, 0, 0, 639, 479); }, [] { solid(2, 0, 0, 639, 1); }, [] { solid(3, 638, 0, 639, 479); },
          [] { solid(4, 0, 478, 639, 479); }, [] { solid(5, 0, 0, 1, 479); }}},
        {"patterned and empty fills",
         {[] {
              setfillstyle(2, 6);
              bar(100, 100, 300, 300);
          },
          [] {
              setfillstyle(11, 7);
              bar(200, 200, 400, 400);
          },
          [] {
              setfillstyle(0, 9);
              bar(150, 150, 350, 250);
          }}},
        {"a clear, then fills",
         {[] { solid(13, 0, 0, 639, 479); }, [] { clearviewport(); }, [] { solid(4, 100, 100, 200, 200); },
          [] { clearviewport(); }, [] { solid(2, 150, 150, 250, 250); }}},
        {"reads between fills",
         {[] { solid(3, 100, 100, 300, 300); },
          [] {
              // Saves an area that is half in the fill and half beyond it, so the image is right
              // only if the fill of the step before already counts.
              keep_image(150, 150, 350, 200);
              putimage(400, 300, kept_image.data(), 1);
          },
          [] { solid(5, 120, 120, 200, 400); },
          [] {
              keep_image(110, 110, 210, 410);
              putimage(20, 30, kept_image.data(), 0);
          },
          [] { solid(6, 0, 0, 639, 150); }}},
        {"exclusive-or lines after fills",
         {[] { solid(2, 100, 100, 300, 300); },
          [] {
              // Exclusive-or depends on what lies beneath: colour 5 gives 7 over the fill of 2 but
              // 5 over the empty screen. Mode and colour stay set for the following steps, up to
              // the one that returns to copying.
              setwritemode(1);
              setcolor(5);
              line(50, 200, 350, 200);
          },
          [] { rectangle(150, 150, 250, 250); }, [] { line(50, 200, 350, 200); }, [] { line(90, 90, 310, 310); },
          [] {
              setwritemode(0);
              solid(3, 200, 180, 400, 220);
          }}},
        {"fills in the colour already there",
         {[] { solid(3, 100, 100, 300, 300); }, [] { solid(3, 150, 150, 250, 250); },
          [] { solid(3, 200, 200, 400, 400); }, [] { solid(0, 0, 0, 50, 50); }}},
        {"text over fills",
         {[] { solid(1, 50, 50, 400, 200); }, [] { outtextxy(60, 60, "Over a fill"); },
          [] { solid(4, 100, 40, 200, 80); }, [] { outtextxy(-20, 100, "Cut at the left"); },
          [] { solid(6, 0, 90, 30, 130); }}},
        {"a pixel, a row and copied rows",
         {[] { solid(4, 0, 0, 100, 100); },
          [] {
              // The six colours go to columns 40 to 45 of row 60, inside the first fill. The later
              // fill in colour 7 starts at column 45 and so covers just the last of them.
              const std::uint8_t colours[] = {1, 2, 3, 4, 5, 6};
              screen().write_row({40, 60}, colours);
          },
          [] { solid(5, 0, 150, 100, 190); }, [] { screen().set({50, 170}, 9); },
          [] { solid(7, 45, 55, 60, 65); }, [] { screen().copy_rows(40, 70, 200); },
          [] { solid(6, 30, 30, 60, 220); }}},
        {"lines' spans among fills",
         {[] { solid(2, 100, 100, 300, 300); }, [] { solid(9, 150, 90, 150, 310); },
          [] { solid(10, 90, 200, 310, 200); }, [] { solid(3, 140, 140, 160, 160); },
          [] { solid(11, 120, 120, 280, 280); }}},
        {"more fills than wait at once", staircase},
        {"a box with its shadow and frames",
         {[] { clearviewport(); }, [] { solid(8, 87, 125, 564, 424); }, [] { solid(1, 80, 118, 553, 413); },
          [] {
              setcolor(15);
              rectangle(80, 118, 553, 413);
              rectangle(78, 116, 555, 415);
          },
          [] { outtextxy(120, 140, "Label"); }}},
    };
    for (const Sequence& sequence : sequences) {
        // Runs the first step alone, then the first two and so on, so the picture is examined
        // after every step and the earliest failing count names the step at fault.
        for (std::size_t count = 1; count <= sequence.steps.size(); ++count) {
            SCOPED_TRACE(testing::Message() << sequence.name << ", after " << count << " steps");
            // A new start clears the screen and resets colours, styles and write mode, so each run
            // begins from the same state whatever the one before left set.
            ASSERT_EQ(start(), 0);
            // Discards the rows marked by the start itself, so that the damage read later comes
            // from the steps alone.
            screen().take_damage();
            for (std::size_t i = 0; i < count; ++i)
                sequence.steps[i]();
            const Seen got = look();
            // The second run repeats the same steps from the same state. It differs from the first
            // only in the pixels() call after each step, so a difference in the results must come
            // from drawing that was held back.
            ASSERT_EQ(start(), 0);
            screen().take_damage();
            for (std::size_t i = 0; i < count; ++i) {
                sequence.steps[i]();
                screen().pixels();  // everything drawn so far written at once
            }
            const Seen want = look();
            EXPECT_EQ(difference(got.read, want.read), "") << "read pixel by pixel";
            EXPECT_EQ(difference(got.saved, want.saved), "") << "saved as an image";
            // The rows must agree exactly. A missing one would leave old pixels on the display,
            // and an extra one would redraw a row for nothing.
            EXPECT_EQ(got.damaged, want.damaged);
            EXPECT_EQ(difference(got.shown, want.shown), "") << "as a display reads them";
        }
    }
}

}  // namespace
