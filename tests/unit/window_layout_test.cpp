// Where the window shows the screen, and which screen pixel a window point is.
#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/window/window_layout.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

constexpr gfx::Size vga{640, 480};
constexpr gfx::Size ega{640, 350};

struct LayoutCase {
    const char* name;
    gfx::Size area;
    gfx::Size screen;
    // Right and bottom are the last pixels inside the picture, so 640 by 480 at the origin ends at
    // 639, 479, and an empty picture at -1, -1.
    gfx::Rect picture;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesThePicture)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.name);
    gfx::Rect r = picture_rect(c.area, c.screen);
    EXPECT_EQ(r, c.picture) << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
}

// The scale is the largest whole number that fits both ways, and the rest is split evenly. For
// 1920 by 1080 the width allows 3 and the height 2, so the picture is 1280 by 960 with bars of 320
// and 60. At 1279 the scale drops to 1, and the odd rest of 639 gives a left bar of 319. An area
// smaller than the screen is fitted instead: 320 by 480 shows 320 by 240.
const LayoutCase layout_cases[] = {
    {"Exact", {640, 480}, vga, {0, 0, 639, 479}},
    {"Double", {1280, 960}, vga, {0, 0, 1279, 959}},
    {"WideIsLetterboxed", {1920, 1080}, vga, {320, 60, 1599, 1019}},
    {"TallIsLetterboxed", {700, 1000}, vga, {30, 260, 669, 739}},
    {"JustShortOfDouble", {1279, 960}, vga, {319, 240, 958, 719}},
    {"Ega", {1280, 700}, ega, {0, 0, 1279, 699}},
    {"SmallerThanTheScreen", {320, 480}, vga, {0, 120, 319, 359}},
    {"Empty", {0, 0}, vga, {0, 0, -1, -1}},
};

INSTANTIATE_TEST_SUITE_P(Window, Layout, testing::ValuesIn(layout_cases), test_support::CaseName());

TEST(WindowLayout, FitTakesTheLargestSizeWithTheScreensProportions)
{
    // The tighter side decides and fractions are dropped. Here the height does: 768 * 640 / 480 is
    // 1024 wide, leaving 171 at the left. In the 1000 by 1000 area the width does: 1000 * 350 /
    // 640 is 546 high, leaving 227 above.
    EXPECT_EQ(picture_rect({1366, 768}, vga, {.fit = true}), (gfx::Rect{171, 0, 1194, 767}));
    EXPECT_EQ(picture_rect({1280, 1024}, vga, {.fit = true}), (gfx::Rect{0, 32, 1279, 991}));
    EXPECT_EQ(picture_rect({1000, 1000}, ega, {.fit = true}), (gfx::Rect{0, 227, 999, 772}));
    EXPECT_EQ(fitting_size({0, 768}, vga), (gfx::Size{0, 0}));
}

TEST(WindowLayout, AWholeScaleIsHeldToItsMostAndToWhatFits)
{
    // Scale 2 would fit, but the cap of 1 leaves 640 by 480 in the middle. The next line gives the
    // largest 32-bit int as the cap, and the area alone then decides.
    EXPECT_EQ(picture_rect({1920, 1080}, vga, {.fit = false, .most = 1}), (gfx::Rect{640, 300, 1279, 779}));
    EXPECT_EQ(picture_rect({1920, 1080}, vga, {.fit = false, .most = 2147483647}), (gfx::Rect{320, 60, 1599, 1019}));
}

// The text screen at the graphics screen's scale, wherever that is placed.
TEST(WindowLayout, AnotherPictureTakesTheScreensScaleCentred)
{
    constexpr gfx::Size text{640, 400};
    struct Case {
        const char* name;
        gfx::Size area;
        gfx::Size screen;
        Scaling scaling;
        gfx::Rect text;
    };
    // The text screen takes the scale of the graphics picture and is centred by itself: at scale 1
    // its 400 rows in a height of 480 leave 40 above. With an area of 350 rows they do not fit, so
    // it shrinks by 350 / 400 to 560 by 350, with 40 at the left. Without a screen there is no
    // scale to take, and the text screen is placed by its own size.
    const Case cases[] = {
        {"WindowAtScale1", {640, 480}, vga, {}, {0, 40, 639, 439}},
        {"WindowAtScale2", {1280, 960}, vga, {}, {0, 80, 1279, 879}},
        {"FullScreenAtScale1", {1024, 768}, vga, {.most = 1}, {192, 184, 831, 583}},
        // Fitted at 1.6: the text screen too, not at the 1.92 that would fit its own height.
        {"Fitted", {1366, 768}, vga, {.fit = true}, {171, 64, 1194, 703}},
        // At the EGA screen's scale the text screen is taller than the window: fitted.
        {"TallerThanTheArea", {640, 350}, ega, {}, {40, 0, 599, 349}},
        {"NoScreen", {640, 480}, {0, 0}, {}, {0, 40, 639, 439}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The graphics picture has to be placed first, since its size against the screen's is what
        // carries the scale, a fitted 1.6 included.
        const gfx::Rect graphics = picture_rect(c.area, c.screen, c.scaling);
        const gfx::Rect r = picture_rect_at_scale(c.area, graphics, c.screen, text);
        EXPECT_EQ(r, c.text) << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    }
}

TEST(WindowLayout, FittingScaleIsTheLargestWholeNumberAndAtLeastOne)
{
    // The smaller of the two whole quotients counts: 1920 by 1040 gives 3 across and 2 down, so 2.
    // An area below the screen's size would give 0 and is held at 1, as is a screen without a
    // size.
    EXPECT_EQ(fitting_scale({1024, 768}, vga), 1);
    EXPECT_EQ(fitting_scale({1920, 1040}, vga), 2);
    EXPECT_EQ(fitting_scale({3840, 2160}, vga), 4);
    EXPECT_EQ(fitting_scale({1920, 1080}, ega), 3);
    EXPECT_EQ(fitting_scale({320, 200}, vga), 1);
    EXPECT_EQ(fitting_scale({1024, 768}, {0, 0}), 1);
}

// The picture of a window of its own size, on the desktop's usable area.
TEST(WindowLayout, AWindowIsFittedWhereNoWholeScaleAboveOneFits)
{
    // A window is fitted as long as scale 2 does not fit, even on a desktop smaller than the
    // screen: 600 by 400 gives 533 by 400. From 1280 by 960 on, whole scales are used.
    const struct {
        gfx::Size desktop;
        bool fit;
        gfx::Size window;  // the window's own size
    } cases[] = {
        {{1366, 768}, true, {1024, 768}},
        {{1366, 740}, true, {986, 740}},
        {{1024, 768}, true, {1024, 768}},
        {{600, 400}, true, {533, 400}},
        {{1280, 960}, false, {1280, 960}},
        {{1920, 1040}, false, {1280, 960}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + " x " + std::to_string(c.desktop.height));
        const Scaling scaling = default_window_scaling(c.desktop, vga);
        EXPECT_EQ(scaling.fit, c.fit);
        // The size follows from the chosen scaling, by the fitted size or by the whole scale times
        // 640 and 480.
        const gfx::Size window =
            scaling.fit ? fitting_size(c.desktop, vga) : gfx::Size{640 * fitting_scale(c.desktop, vga),
                                                                   480 * fitting_scale(c.desktop, vga)};
        EXPECT_EQ(window, c.window);
        // The picture fills the window, but for a row its proportions may leave.
        const gfx::Rect picture = picture_rect(window, vga, scaling);
        EXPECT_EQ(picture.width(), c.window.width);
        // Dropped fractions can cost a row: a desktop of 740 rows gives a window 986 wide, and 986
        // * 480 / 640 is 739.5, so the picture has 739 rows.
        EXPECT_THAT(picture.height(), testing::AllOf(testing::Le(c.window.height), testing::Ge(c.window.height - 1)));
    }
}

struct PointCase {
    gfx::Point in_window;
    gfx::Point on_screen;
};

TEST(WindowLayout, WindowPointsMapToScreenPixelsAtTheScale)
{
    const gfx::Rect picture = picture_rect({1920, 1080}, vga);  // scale 2 at (320, 60)
    // Points outside the picture are not clamped, and they round downwards: 319 is one left of the
    // picture, half a screen pixel, and gives -1. Plain integer division would give 0 and so take
    // the bar for the first column.
    const PointCase cases[] = {
        {{320, 60}, {0, 0}},        {{321, 61}, {0, 0}},       {{322, 62}, {1, 1}},
        {{1599, 1019}, {639, 479}}, {{960, 540}, {320, 240}},  {{319, 59}, {-1, -1}},
        {{0, 0}, {-160, -30}},      {{1919, 1079}, {799, 509}},
    };
    for (const auto& c : cases) {
        gfx::Point p = screen_point(c.in_window, picture, vga);
        EXPECT_EQ(p, c.on_screen) << "window " << c.in_window.x << "," << c.in_window.y << " gave "
                                  << p.x << "," << p.y;
    }
}

// Where the driver places the pointer, the host pointer goes: to a window
// point that maps back onto the same screen pixel, at whole and fitted scales.
TEST(WindowLayout, WindowPointsOfScreenPixelsMapBackOntoThem)
{
    const struct {
        const char* name;
        gfx::Size area;
        Scaling scaling;
    } areas[] = {{"scale 1", {640, 480}, {}},
                 {"scale 2 with bars", {1920, 1080}, {}},
                 {"fitted 1.6", {1366, 768}, {.fit = true}},
                 {"fitted 1.2", {768, 576}, {.fit = true}}};
    for (const auto& a : areas) {
        const gfx::Rect picture = picture_rect(a.area, vga, a.scaling);
        for (gfx::Point p : {gfx::Point{0, 0}, gfx::Point{1, 1}, gfx::Point{320, 240}, gfx::Point{118, 147},
                             gfx::Point{638, 478}, gfx::Point{639, 479}}) {
            // At a fitted scale rounding down would miss. At 1.6, screen column 1 covers window
            // offsets 1.6 to 3.2, so 2 or 3 map back onto it while 1 gives column 0.
            const gfx::Point w = window_point(p, picture, vga);
            EXPECT_EQ(screen_point(w, picture, vga), p) << a.name << ": window " << w.x << "," << w.y;
        }
    }
}

TEST(WindowLayout, ScaledDownPictureMapsBackOntoTheWholeScreen)
{
    // At half size each window pixel stands for two screen pixels and gives the first of them, so
    // the last one, 319, gives 638 and not 639.
    const gfx::Rect picture = picture_rect({320, 240}, vga);
    EXPECT_EQ(screen_point({0, 0}, picture, vga), (gfx::Point{0, 0}));
    EXPECT_EQ(screen_point({319, 239}, picture, vga), (gfx::Point{638, 478}));
    EXPECT_EQ(screen_point({5, 5}, gfx::Rect{}, vga), (gfx::Point{0, 0})) << "no picture";
}

}  // namespace
}  // namespace platform
