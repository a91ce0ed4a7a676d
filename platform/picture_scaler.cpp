/*
 * Scales rows of colour numbers into 32-bit pixels. The constructor decides between two ways of
 * drawing and, for uneven sizes, works out each destination pixel's source shares once; convert
 * then only reads them, so it can be called for any band of changed rows. Whole multiples are
 * drawn as filled blocks, other sizes by mixing across and then down in fixed point.
 */
#include "platform/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace platform {

PictureScaler::PictureScaler(gfx::Size from, gfx::Size to)
    : from_(from), to_(to)
{
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) {
        // A zero size marks the scaler as empty: convert and rows_reached test for it before they
        // divide by from_, which keeps the sizes given.
        to_ = {};
        return;
    }
    // The two factors may differ, but one uneven side sends both through the taps: 320x200 to
    // 640x480 mixes, as 480 is no multiple of 200.
    whole_ = to.width % from.width == 0 && to.height % from.height == 0;
    if (!whole_) {
        across_ = axis(from.width, to.width);
        down_ = axis(from.height, to.height);
    }
}

// Destination pixel d covers [d * from, (d + 1) * from) and source pixel s
// covers [s * to, (s + 1) * to), in units of 1 / (from * to) of the side.
PictureScaler::Axis PictureScaler::axis(int from, int to)
{
    // From 2 to 3, the middle pixel covers [2, 4) and the sources [0, 3) and [3, 6), so it takes
    // 128 of each; the outer pixels take 256 of one source.
    Axis a;
    for (long long d = 0; d < to; ++d) {
        const long long begin = d * from, end = (d + 1) * from;
        a.first.push_back(static_cast<int>(a.taps.size()));
        int total = 0;
        for (long long s = begin / to; s * to < end; ++s) {
            const long long covered = std::min(end, (s + 1) * to) - std::max(begin, s * to);
            const int weight = static_cast<int>(covered * 256 / from);
            a.taps.push_back({static_cast<int>(s), weight});
            total += weight;
        }
        // What rounding lost goes to the largest share, so that the shares make a whole.
        auto largest = std::max_element(a.taps.begin() + a.first.back(), a.taps.end(),
                                        [](Tap x, Tap y) { return x.weight < y.weight; });
        // Shares are rounded down, so the total is at most 256. From 3 to 1 they are 85 each, 255
        // in all, and the first becomes 86.
        largest->weight += 256 - total;
        a.count.push_back(static_cast<int>(a.taps.size()) - a.first.back());
    }
    return a;
}

std::pair<int, int> PictureScaler::rows_reached(int first, int last) const
{
    // Same units as in axis; the - 1 finds the row holding the last unit covered. From 2 to 3
    // rows, source row 0 reaches rows 0 to 1 and source row 1 reaches rows 1 to 2.
    const long long from = from_.height, to = to_.height;
    if (to == 0)
        return {0, -1};
    return {static_cast<int>(first * to / from), static_cast<int>(((last + 1) * to - 1) / from)};
}

void PictureScaler::convert(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first, int last,
                            std::uint8_t* out, int pitch) const
{
    first = std::max(first, 0);
    last = std::min(last, from_.height - 1);
    // The empty scaler is tested first, since its from_ may be negative and would become a huge
    // size in the cast.
    if (to_.width == 0 || first > last ||
        shown.size() < static_cast<std::size_t>(from_.width) * static_cast<std::size_t>(from_.height))
        return;
    if (whole_)
        convert_whole(shown, palette, first, last, out, pitch);
    else
        convert_smooth(shown, palette, first, last, out, pitch);
}

void PictureScaler::convert_whole(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first,
                                  int last, std::uint8_t* out, int pitch) const
{
    const int nx = to_.width / from_.width, ny = to_.height / from_.height;
    const std::size_t row_bytes = static_cast<std::size_t>(to_.width) * 4;
    for (int y = first; y <= last; ++y) {
        // out is the destination's row 0 even when first is not 0. Pixels are stored as 32-bit
        // words, so out and pitch must suit their alignment.
        std::uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * ny * pitch;
        auto* pixel = reinterpret_cast<std::uint32_t*>(row);
        const std::uint8_t* source = shown.data() + static_cast<std::size_t>(y) * from_.width;
        for (int x = 0; x < from_.width; ++x)
            pixel = std::fill_n(pixel, nx, palette[source[x] & 15]);
        // Only the pixels are copied, so bytes between the row's end and the pitch stay as they
        // were.
        for (int copy = 1; copy < ny; ++copy)
            std::memcpy(row + static_cast<std::ptrdiff_t>(copy) * pitch, row, row_bytes);
    }
}

void PictureScaler::convert_smooth(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first,
                                   int last, std::uint8_t* out, int pitch) const
{
    // One source row mixed across: four channel sums (in 256ths) a destination pixel.
    const auto mix_across = [&](int y, std::vector<std::uint32_t>& sums) {
        sums.assign(static_cast<std::size_t>(to_.width) * 4, 0);
        const std::uint8_t* source = shown.data() + static_cast<std::size_t>(y) * from_.width;
        for (int d = 0; d < to_.width; ++d) {
            std::uint32_t* sum = &sums[static_cast<std::size_t>(d) * 4];
            for (int t = across_.first[d]; t < across_.first[d] + across_.count[d]; ++t) {
                const std::uint32_t colour = palette[source[across_.taps[t].source] & 15];
                const auto weight = static_cast<std::uint32_t>(across_.taps[t].weight);
                for (int c = 0; c < 4; ++c)
                    sum[c] += weight * ((colour >> (8 * c)) & 0xff);
            }
        }
    };
    // The source rows mixed across that the destination rows use now; they
    // move down with the destination rows, so a few are kept.
    const int kept = *std::max_element(down_.count.begin(), down_.count.end());
    // No source row has the number -1, so it marks an empty slot.
    std::vector<std::pair<int, std::vector<std::uint32_t>>> rows(static_cast<std::size_t>(kept), {-1, {}});
    const auto mixed_row = [&](int y) -> const std::vector<std::uint32_t>& {
        // A destination row's taps are consecutive source rows, at most kept of them, so no two
        // share a slot. A row that the next destination row needs again is found here already
        // mixed.
        auto& slot = rows[static_cast<std::size_t>(y % kept)];
        if (slot.first != y) {
            mix_across(y, slot.second);
            slot.first = y;
        }
        return slot.second;
    };
    // Rows at the edges of the band also mix in source rows outside first..last, which is why
    // shown must hold the whole picture.
    const auto [top, bottom] = rows_reached(first, last);
    std::vector<std::uint32_t> mixed;
    for (int d = top; d <= bottom; ++d) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(d) * pitch);
        mixed.assign(static_cast<std::size_t>(to_.width) * 4, 0);
        for (int t = down_.first[d]; t < down_.first[d] + down_.count[d]; ++t) {
            const auto& across = mixed_row(down_.taps[t].source);
            const auto weight = static_cast<std::uint32_t>(down_.taps[t].weight);
            for (std::size_t i = 0; i < mixed.size(); ++i)
                mixed[i] += weight * across[i];
        }
        for (int x = 0; x < to_.width; ++x) {
            std::uint32_t colour = 0;
            // Both passes have weights that add up to 256, so the shift by 16 divides by 256 * 256
            // and 32768 rounds to the nearest. Half 0 and half 255 across gives 32640, times 256
            // down 8355840, and ends as 128. The largest sum, 255 * 65536, fits in 32 bits and
            // ends as 255, so no channel spills into the next.
            for (int c = 0; c < 4; ++c)
                colour |= ((mixed[static_cast<std::size_t>(x) * 4 + c] + 32768) >> 16) << (8 * c);
            pixel[x] = colour;
        }
    }
}

}  // namespace platform
