// Lines and rectangle outlines as spans: the spans of a shape never overlap
// and cover exactly the pixels of its lines, each step drawn across the
// line's major axis, the four sides of a rectangle joined at the corners.
#include "platform/graphics/raster.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using gfx::LineStyle;
using gfx::Point;
using gfx::Rect;

using Pixels = std::set<std::pair<int, int>>;  // (y, x)

// The pixels of one line, point by point: the model the spans must match.
void add_line_points(Pixels& out, Point a, Point b, LineStyle style)
{
    const bool x_major = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const int half = style.thickness / 2;
    int step = 0;
    gfx::for_each_line_point(a, b, [&](Point p) {
        if (style.drawn(step++))
            for (int d = -half; d <= half; ++d)
                out.insert(x_major ? std::pair{p.y + d, p.x} : std::pair{p.y, p.x + d});
    });
}

Pixels rectangle_points(Rect r, LineStyle style)
{
    const int reach = style.thickness / 2;
    Pixels out;
    add_line_points(out, {r.left - reach, r.top}, {r.right + reach, r.top}, style);
    add_line_points(out, {r.right, r.top}, {r.right, r.bottom}, style);
    add_line_points(out, {r.left - reach, r.bottom}, {r.right + reach, r.bottom}, style);
    add_line_points(out, {r.left, r.top}, {r.left, r.bottom}, style);
    return out;
}

// The pixels that the spans cover; a pixel covered twice fails the test.
template <class ForEachSpan>
Pixels span_pixels(ForEachSpan for_each_span)
{
    Pixels out;
    for_each_span([&](Rect span) {
        EXPECT_FALSE(span.empty());
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x)
                EXPECT_TRUE(out.insert({y, x}).second) << "pixel " << x << "," << y << " twice";
    });
    return out;
}

const LineStyle styles[] = {
    {0xffff, 1}, {0xffff, 3}, {0xcccc, 3}, {0xcccc, 1}, {0xfc78, 3}, {0x8001, 1}, {0x8001, 3}, {0x0000, 3},
};

TEST(Raster, RectangleSpansCoverItsFourSidesEachPixelOnce)
{
    const Rect rects[] = {
        {79, 118, 553, 413}, {10, 10, 14, 13}, {5, 5, 5, 5},  {5, 5, 9, 5},   {5, 5, 5, 9},
        {5, 5, 6, 6},        {5, 5, 7, 7},     {0, 0, 1, 20}, {-3, -2, 4, 3}, {3, 4, 40, 6},
        {5, 5, 8, 9},        {5, 5, 9, 10},    {5, 5, 5, 6},  {5, 5, 6, 5},   {2, 2, 30, 8},
    };
    for (LineStyle style : styles)
        for (Rect r : rects) {
            SCOPED_TRACE(::testing::Message() << "pattern " << std::hex << style.pattern << std::dec << " thickness "
                                              << style.thickness << " rect " << r.left << "," << r.top << ","
                                              << r.right << "," << r.bottom);
            EXPECT_EQ(span_pixels([&](auto visit) { gfx::for_each_rectangle_span(r, style, visit); }),
                      rectangle_points(r, style));
        }
}

TEST(Raster, LineSpansCoverItsStepsEachPixelOnce)
{
    const std::pair<Point, Point> lines[] = {
        {{79, 177}, {553, 177}}, {{158, 118}, {158, 413}}, {{553, 177}, {79, 177}}, {{0, 0}, {30, 7}},
        {{30, 7}, {0, 0}},       {{2, 1}, {9, 40}},        {{9, 40}, {2, 1}},      {{4, 4}, {4, 4}},
        {{0, 0}, {12, 12}},      {{12, 0}, {0, 12}},       {{-5, 3}, {20, -4}},
    };
    for (LineStyle style : styles)
        for (auto [a, b] : lines) {
            SCOPED_TRACE(::testing::Message() << "pattern " << std::hex << style.pattern << std::dec << " thickness "
                                              << style.thickness << " line " << a.x << "," << a.y << " to " << b.x
                                              << "," << b.y);
            Pixels want;
            add_line_points(want, a, b, style);
            EXPECT_EQ(span_pixels([&](auto visit) { gfx::for_each_line_span(a, b, style, visit); }), want);
        }
}

}  // namespace
