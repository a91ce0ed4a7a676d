// The picture scaled into a window's pixels. At a whole-number multiple
// every pixel becomes a square block; at any other size the picture is as
// if scaled up by a whole number and then reduced smoothly to that size:
// each destination pixel takes the colours of the source pixels it covers,
// weighted by how much of it each covers, so that every source pixel keeps
// the same share of the window and the picture stays even.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// 32-bit destination pixels with four 8-bit channels in any order (the
// smooth reduction mixes each byte on its own), one for each colour number.
using PixelPalette = std::array<std::uint32_t, 16>;

class PictureScaler {
public:
    PictureScaler() = default;
    PictureScaler(gfx::Size from, gfx::Size to);

    gfx::Size from() const { return from_; }
    gfx::Size to() const { return to_; }

    // The destination rows (first, last) that source rows first..last reach.
    std::pair<int, int> rows_reached(int first, int last) const;

    // Writes the destination rows that source rows first..last reach:
    // `shown` holds the source's colour numbers row by row, `out` the
    // destination's first row, `pitch` bytes apart.
    void convert(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                 std::uint8_t* out, int pitch) const;

    // One source pixel's share of a destination pixel, in 256ths.
    struct Tap {
        int source;
        int weight;
    };
private:
    // The taps of each destination pixel along one axis, `count` of them from `first`.
    struct Axis {
        std::vector<Tap> taps;
        std::vector<int> first;
        std::vector<int> count;
    };
    static Axis axis(int from, int to);
    void convert_whole(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                       std::uint8_t* out, int pitch) const;
    void convert_smooth(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                        std::uint8_t* out, int pitch) const;

    gfx::Size from_{};
    gfx::Size to_{};
    bool whole_ = true;  // both sides whole multiples
    Axis across_, down_;
    // The taps of each destination column, `column_taps_` of them, the
    // shorter ones made up with taps of no weight.
    std::vector<Tap> columns_;
    int column_taps_ = 0;
};

}  // namespace platform
