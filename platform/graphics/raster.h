// Turning lines and rectangle outlines into spans: disjoint rectangles of
// pixels (mostly runs on one row), so that every pixel of a shape is written
// once and an exclusive-or drawing done twice always erases itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/base/geometry.h"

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

    bool drawn(int step) const { return (pattern & (0x8000u >> (step % 16))) != 0; }
    bool solid() const { return pattern == 0xffff; }
};

// Visits the spans of a line in this style. Thickness grows across the
// major axis: a mostly horizontal line gets taller. Every step lies on its
// own row or column, so the spans never overlap.
template <class Visit>
void for_each_line_span(Point a, Point b, LineStyle style, Visit visit)
{
    const int half = style.thickness / 2;
    if (style.solid() && (a.y == b.y || a.x == b.x)) {
        // A plain horizontal or vertical line is one rectangle.
        const int across = a.y == b.y ? 0 : half, down = a.y == b.y ? half : 0;
        visit(Rect::from_corners({a.x - across, a.y - down}, {b.x + across, b.y + down}));
        return;
    }
    const bool x_major = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    // Drawn steps of an x-major line that follow each other on one row.
    bool open = false;
    Point first{}, last{};
    const auto close_run = [&] {
        if (!open)
            return;
        open = false;
        for (int d = -half; d <= half; ++d)
            visit(Rect{std::min(first.x, last.x), first.y + d, std::max(first.x, last.x), first.y + d});
    };
    int step = 0;
    for_each_line_point(a, b, [&](Point p) {
        const bool drawn = style.drawn(step++);
        if (!x_major) {
            if (drawn)
                visit(Rect{p.x - half, p.y, p.x + half, p.y});
            return;
        }
        if (open && (!drawn || p.y != first.y))
            close_run();
        if (!drawn)
            return;
        if (!open) {
            open = true;
            first = p;
        }
        last = p;
    });
    close_run();
}

// Visits the spans of r's four sides in this style, where the sides meet
// merged into one. Each side is a line of the style: the top and
// bottom from left - t/2 to right + t/2 (so that thick corners come out
// square), the right and left from top to bottom.
template <class Visit>
void for_each_rectangle_span(Rect r, LineStyle style, Visit visit)
{
    const int half = style.thickness / 2;
    // A one-row side is a single point, which a line draws thick downwards.
    const bool flat = r.top == r.bottom;
    const int outer_left = r.left - half, outer_right = r.right + half;
    if (style.solid() && !flat) {
        // The common case: the top and bottom bands, and the two sides between them.
        const int top_band_end = r.top + half, bottom_band_start = r.bottom - half;
        if (bottom_band_start <= top_band_end + 1) {
            visit(Rect{outer_left, r.top - half, outer_right, r.bottom + half});
            return;
        }
        visit(Rect{outer_left, r.top - half, outer_right, top_band_end});
        visit(Rect{outer_left, bottom_band_start, outer_right, r.bottom + half});
        const int top = top_band_end + 1, bottom = bottom_band_start - 1;
        if (r.right - half <= r.left + half + 1) {
            visit(Rect{outer_left, top, outer_right, bottom});
            return;
        }
        visit(Rect{outer_left, top, r.left + half, bottom});
        visit(Rect{r.right - half, top, outer_right, bottom});
        return;
    }
    std::vector<std::pair<int, int>> runs;  // this row's column runs
    for (int y = r.top - half; y <= r.bottom + half; ++y) {
        const bool side_row = std::abs(y - r.top) <= half || std::abs(y - r.bottom) <= half;
        runs.clear();
        if (side_row) {
            for (int x = outer_left; x <= outer_right; ++x)
                if (style.drawn(x - outer_left)) {
                    if (!runs.empty() && runs.back().second == x - 1)
                        runs.back().second = x;
                    else
                        runs.emplace_back(x, x);
                }
        }
        const bool sides = flat ? std::abs(y - r.top) <= half && style.drawn(0)
                                : y >= r.top && y <= r.bottom && style.drawn(y - r.top);
        if (sides) {
            const int across = flat ? 0 : half;
            runs.emplace_back(r.left - across, r.left + across);
            runs.emplace_back(r.right - across, r.right + across);
        }
        std::sort(runs.begin(), runs.end());
        for (std::size_t i = 0; i < runs.size();) {
            auto [from, to] = runs[i];
            for (++i; i < runs.size() && runs[i].first <= to + 1; ++i)
                to = std::max(to, runs[i].second);
            visit(Rect{from, y, to, y});
        }
    }
}

}  // namespace gfx
