// Small value types for screen positions. Rectangles include both corners,
// as every drawing operation of the graphics library does.
#pragma once

#include <algorithm>

namespace gfx {

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

// The pixels from (left, top) to (right, bottom), both corners included.
// A rectangle whose right < left or bottom < top holds no pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    // The rectangle spanned by two corners given in any order.
    static constexpr Rect from_corners(Point a, Point b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    static constexpr Rect of_size(Size s) { return {0, 0, s.width - 1, s.height - 1}; }

    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    constexpr bool empty() const { return right < left || bottom < top; }
    constexpr bool contains(Point p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    constexpr Rect intersected(Rect o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace gfx
