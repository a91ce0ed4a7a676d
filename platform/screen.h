// The graphics screen: one colour number (0..15) per pixel. The palette and
// the background colour are kept apart (palette.h); the screen holds numbers only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace gfx {

// The pixels of a shape relative to an origin, each once, with the
// rectangle that holds them all.
struct Mask {
    std::vector<Point> pixels;
    Rect bounds{};
};

class Screen {
public:
    explicit Screen(Size size);

    Size size() const { return size_; }
    Rect bounds() const { return Rect::of_size(size_); }

    // Colour number at p; 0 outside the screen.
    std::uint8_t at(Point p) const;
    // Writes the low four bits of colour at p; nothing outside the screen.
    void set(Point p, int colour);
    // Every pixel of r that lies on the screen takes the colour.
    void fill(Rect r, int colour);
    // Exclusive-or of the low four bits of colour into every pixel of r that lies on the screen.
    void xor_fill(Rect r, int colour);
    // Every pixel of the mask placed at origin that lies on the screen takes the colour.
    void fill_mask(Point origin, const Mask& mask, int colour);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Grows with every change, so a display can tell whether to show the screen again.
    std::uint64_t generation() const { return generation_; }

private:
    Size size_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t generation_ = 0;
};

}  // namespace gfx
