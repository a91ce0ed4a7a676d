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

#include "platform/base/geometry.h"

namespace platform {

// 32-bit destination pixels with four 8-bit channels in any order (the
// smooth reduction mixes each byte on its own), one for each colour number.
using PixelPalette = std::array<std::uint32_t, 16>;

class PictureScaler {
public:
    // The vector instructions that a conversion uses: the widest that the
    // processor has (512 bits where it has AVX-512 with byte permutes and
    // 16-bit multiply-adds, VBMI and VNNI), those of at most 256 bits, or the
    // x86-64 baseline's alone (the results are the same).
    enum class Vectors { widest, at_most_256_bits, baseline };

    PictureScaler() = default;
    PictureScaler(gfx::Size from, gfx::Size to, Vectors vectors = Vectors::widest);

    gfx::Size from() const { return from_; }
    gfx::Size to() const { return to_; }

    // The destination rows (first, last) that source rows first..last reach.
    std::pair<int, int> rows_reached(int first, int last) const;

    // Writes the destination rows that source rows first..last reach:
    // `shown` holds the source's colour numbers row by row, `out` the
    // destination's first row, `pitch` bytes apart.
    void convert(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                 std::uint8_t* out, int pitch) const;

private:
    // One source pixel's share of a destination pixel, in 256ths.
    struct Tap {
        int source;
        int weight;
    };
    // The taps of each destination pixel along one axis, `count` of them from `first`.
    struct Axis {
        std::vector<Tap> taps;
        std::vector<int> first;
        std::vector<int> count;
    };
    static Axis axis(int from, int to);
    static void mix_row(const Axis& across, const std::uint8_t* source, const std::array<std::uint64_t, 16>& colours,
                        std::span<std::uint16_t> sums);
    struct Pair;
    static void mix_pairs(const std::uint8_t* __restrict source, int width, std::span<const Pair> columns,
                          const std::uint64_t* __restrict mixes, std::uint8_t* __restrict pair,
                          std::uint16_t* __restrict sums);
    void convert_whole(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                       std::uint8_t* out, int pitch) const;
    void convert_smooth(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                        std::uint8_t* out, int pitch) const;

    gfx::Size from_{};
    gfx::Size to_{};
    bool whole_ = true;  // both sides whole multiples
    int lanes_ = 8;  // byte sums mixed down at once
    Axis across_, down_;
    int most_rows_ = 1;  // the most source rows that a destination row takes
    // The destination rows that take each source row alone, first and last
    // (none where first > last): rounded from its row mixed across as it is mixed.
    std::vector<std::pair<int, int>> alone_;
    // The destination row that takes each source row and the one above it
    // (and no other), or -1.
    std::vector<int> between_;
    // Where every destination column takes at most two source pixels: its
    // first source pixel and its mix (256 times the index of the first
    // pixel's share in `pair_weights_`).
    struct Pair {
        std::uint32_t source;
        std::uint32_t mix;
    };
    std::vector<Pair> pairs_;
    // With 512-bit vectors: where each eight destination pixels' source
    // pixels lie in one window, each window's first source pixel, and one
    // period of the groups' places in it and shares (group_pairs()).
    static constexpr std::size_t group_pixels = 8, window_pixels = 16;
    void group_pairs();
    std::vector<std::uint32_t> group_bases_;
    // 32 16-bit lanes on one line of the cache, which a vector loads whole.
    struct alignas(64) Line {
        std::uint16_t lanes[32];
    };
    std::vector<Line> group_lanes_;
    std::vector<int> pair_weights_;
    // Every two-colour mix for each of those shares in the last palette
    // converted with (a cache: the palette seldom changes).
    mutable std::vector<std::uint64_t> mixes_;
    mutable PixelPalette mixes_palette_{};
    // Room that conversions use again (a window converts a frame a few rows
    // at a time): a source row's pairs of colour numbers, its numbers and
    // colour lanes, and the source rows mixed across.
    struct Room {
        std::vector<std::uint8_t> pair, window;
        std::vector<Line> colour_lanes;
        std::vector<std::vector<Line>> mixed_rows;
    };
    mutable Room room_;
};

}  // namespace platform
