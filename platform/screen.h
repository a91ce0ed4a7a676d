// The graphics screen: one colour number (0..15) per pixel. The palette and
// the background colour are kept apart (palette.h); the screen holds numbers only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/row_damage.h"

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
    // The pixels from start rightwards take the low four bits of the
    // colours, those of them that lie on the screen.
    void write_row(Point start, std::span<const std::uint8_t> colours);
    // Rows top..bottom (on the screen) are copied to start at row to: what
    // lies there before is written over, the rows copied from stay as they are.
    void copy_rows(int top, int bottom, int to);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Grows with every change, so a display can tell whether to show the screen again.
    std::uint64_t generation() const { return generation_; }

    // The rows drawn since the last call (at first, every row), for the one
    // display that shows the screen.
    RowDamage take_damage();

private:
    Size size_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t generation_ = 0;
    RowDamage damage_;
};

}  // namespace gfx
