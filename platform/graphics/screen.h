// The graphics screen: one colour number (0..15) per pixel. The palette and
// the background colour are kept apart (palette.h); the screen holds numbers only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/graphics/row_damage.h"

namespace gfx {

// The pixels of a shape relative to an origin, each once, with the
// rectangle that holds them all; kept also as runs of 16 pixels along its
// rows, each with the pixels it holds, so that a shape wholly on the
// screen is drawn 16 pixels at a store.
class Mask {
public:
    static constexpr int group_width = 16;
    using Lanes = std::uint8_t __attribute__((vector_size(group_width)));
    // 16 pixels from (x, y) of which those whose lane is 0xff belong to the shape.
    struct Group {
        Lanes lanes;
        int x, y;
    };

    Mask() = default;
    // The pixels in any order, some perhaps more than once.
    explicit Mask(std::vector<Point> pixels);

    // Top row first, leftmost first within a row.
    const std::vector<Point>& pixels() const { return pixels_; }
    Rect bounds() const { return bounds_; }
    const std::vector<Group>& groups() const { return groups_; }
    // What the groups read and write: the bounds, widened to whole groups.
    Rect reach() const { return reach_; }

private:
    std::vector<Point> pixels_;
    Rect bounds_{};
    std::vector<Group> groups_;
    Rect reach_{};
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
    // The colour numbers of the pixels from start rightwards, 0 for those off the screen.
    void read_row(Point start, std::span<std::uint8_t> colours) const;
    // Rows top..bottom (on the screen) are copied to start at row to: what
    // lies there before is written over, the rows copied from stay as they are.
    void copy_rows(int top, int bottom, int to);

    // Every pixel, row by row.
    const std::vector<std::uint8_t>& pixels() const;

    // Grows with every change, so a display can tell whether to show the screen again.
    std::uint64_t generation() const { return generation_; }

    // The rows drawn since the last call (at first, every row), for the one
    // display that shows the screen.
    RowDamage take_damage();

private:
    // A solid fill not yet written. Of fills drawn over each other (a clear,
    // a box's shadow, its face) each pixel is then written once: a new fill
    // takes its part out of those waiting. The fills waiting never overlap
    // and lie over the pixels; whatever else reads or writes pixels first
    // writes the waiting fills it touches.
    struct WaitingFill {
        Rect r;
        std::uint8_t value;
    };
    // More waiting fills than this are written rather than cut up further.
    static constexpr std::size_t max_waiting = 16;

    void wait(Rect r, std::uint8_t value);
    // Writes the waiting fills that hold a pixel of r.
    void settle(Rect r) const
    {
        if (!waiting_.empty())
            write_waiting(r);
    }
    void settle() const { settle(bounds()); }
    void write_waiting(Rect r) const;
    void write_fill(Rect r, std::uint8_t value) const;
    // The part of the row of length pixels from start that lies on the screen.
    Rect row_on_screen(Point start, std::size_t length) const;

    Size size_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::vector<WaitingFill> waiting_;
    std::uint64_t generation_ = 0;
    RowDamage damage_;
};

}  // namespace gfx
