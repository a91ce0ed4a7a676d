// Turning lines and rectangle outlines into pixels. Drawing operations
// collect a shape's pixels first and write each once, so that an
// exclusive-or drawing done twice always erases itself.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/geometry.h"

namespace gfx {

// Visits the points of the Bresenham line from a to b in order from a, both
// ends included: one point per step along the major axis (x when |dx| >= |dy|).
template <class Visit>
void for_each_line_point(Point a, Point b, Visit visit)
{
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    Point p = a;
    for (;;) {
        visit(p);
        if (p == b)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

struct LineStyle {
    // Which steps along a line are drawn, repeating every 16 steps: bit 15 is the first step.
    std::uint16_t pattern = 0xffff;
    // Pixels across the line's major axis: 1 or 3.
    int thickness = 1;
};

// The pixels that a line in this style sets, each once.
std::vector<Point> line_pixels(Point a, Point b, LineStyle style);

// The pixels of r's four sides in this style, each once. Thick horizontal
// sides reach past the corners so that the corners come out square.
std::vector<Point> rectangle_pixels(Rect r, LineStyle style);

}  // namespace gfx
