#include "platform/screen.h"

#include <algorithm>

namespace gfx {

namespace {

// The adapter has four colour planes: only the low four bits of a colour reach a pixel.
constexpr std::uint8_t planes(int colour) { return static_cast<std::uint8_t>(colour & 0x0f); }

// Where p lies in the row-major pixel vector; p must be on the screen.
constexpr std::size_t offset(Size size, Point p) { return static_cast<std::size_t>(p.y * size.width + p.x); }

}  // namespace

Screen::Screen(Size size)
    : size_(size), pixels_(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0)
{
}

std::uint8_t Screen::at(Point p) const
{
    if (!bounds().contains(p))
        return 0;
    return pixels_[offset(size_, p)];
}

void Screen::set(Point p, int colour)
{
    if (!bounds().contains(p))
        return;
    pixels_[offset(size_, p)] = planes(colour);
    ++generation_;
}

void Screen::fill(Rect r, int colour)
{
    const Rect c = r.intersected(bounds());
    if (c.empty())
        return;
    for (int y = c.top; y <= c.bottom; ++y) {
        auto row = pixels_.begin() + y * size_.width;
        std::fill(row + c.left, row + c.right + 1, planes(colour));
    }
    ++generation_;
}

void Screen::xor_fill(Rect r, int colour)
{
    const Rect c = r.intersected(bounds());
    if (c.empty())
        return;
    const std::uint8_t bits = planes(colour);
    for (int y = c.top; y <= c.bottom; ++y) {
        auto row = pixels_.begin() + y * size_.width;
        for (auto p = row + c.left; p != row + c.right + 1; ++p)
            *p ^= bits;
    }
    ++generation_;
}

}  // namespace gfx
