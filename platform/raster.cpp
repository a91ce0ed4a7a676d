#include "platform/raster.h"

#include <algorithm>
#include <tuple>

namespace gfx {

namespace {

void add_line(std::vector<Point>& out, Point a, Point b, LineStyle style)
{
    // Thickness grows across the major axis: a mostly horizontal line gets taller.
    const bool x_major = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const int half = style.thickness / 2;
    int step = 0;
    for_each_line_point(a, b, [&](Point p) {
        const bool drawn = style.pattern & (0x8000u >> (step % 16));
        ++step;
        if (!drawn)
            return;
        for (int d = -half; d <= half; ++d)
            out.push_back(x_major ? Point{p.x, p.y + d} : Point{p.x + d, p.y});
    });
}

}  // namespace

std::vector<Point> line_pixels(Point a, Point b, LineStyle style)
{
    // Every step of one line lies on its own row or column, so no pixel repeats.
    std::vector<Point> out;
    add_line(out, a, b, style);
    return out;
}

std::vector<Point> rectangle_pixels(Rect r, LineStyle style)
{
    const int reach = style.thickness / 2;
    std::vector<Point> out;
    add_line(out, {r.left - reach, r.top}, {r.right + reach, r.top}, style);
    add_line(out, {r.right, r.top}, {r.right, r.bottom}, style);
    add_line(out, {r.left - reach, r.bottom}, {r.right + reach, r.bottom}, style);
    add_line(out, {r.left, r.top}, {r.left, r.bottom}, style);
    // The sides meet at the corners; a degenerate rectangle overlaps itself.
    const auto order = [](Point p, Point q) { return std::tie(p.y, p.x) < std::tie(q.y, q.x); };
    std::sort(out.begin(), out.end(), order);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace gfx
