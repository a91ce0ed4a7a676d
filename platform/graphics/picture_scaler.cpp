#include "platform/graphics/picture_scaler.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

PictureScaler::PictureScaler(gfx::Size from, gfx::Size to, Vectors vectors)
    : from_(from), to_(to)
{
#if defined(__x86_64__)
    if (vectors != Vectors::baseline && __builtin_cpu_supports("avx2"))
        lanes_ = 16;
    if (vectors == Vectors::widest && __builtin_cpu_supports("avx512bw"))
        lanes_ = 32;
#else
    static_cast<void>(vectors);
#endif
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) {
        to_ = {};
        return;
    }
    whole_ = to.width % from.width == 0 && to.height % from.height == 0;
    if (!whole_) {
        across_ = axis(from.width, to.width);
        down_ = axis(from.height, to.height);
        // Where no destination pixel takes more than two source pixels,
        // each takes a source pixel and the next (of no weight when it takes
        // one), in one of a few mixes.
        if (*std::max_element(across_.count.begin(), across_.count.end()) <= 2) {
            std::array<int, 257> mix_of{};
            mix_of.fill(-1);
            for (int d = 0; d < to.width; ++d) {
                const Tap& tap = across_.taps[static_cast<std::size_t>(across_.first[d])];
                auto& mix = mix_of[static_cast<std::size_t>(tap.weight)];
                if (mix < 0) {
                    mix = static_cast<int>(pair_weights_.size());
                    pair_weights_.push_back(tap.weight);
                }
                pairs_.push_back({static_cast<std::uint32_t>(tap.source), static_cast<std::uint32_t>(mix * 256)});
            }
            if (lanes_ == 32)
                group_pairs();
        }
    }
}

// Eight destination pixels at a time take their source pixels from a
// window of 32 that starts at the first one's: each pixel's place in the
// window and its first pixel's share, for each of its four bytes. Where
// eight pixels reach beyond one window (a picture reduced to less than
// half), there are no groups.
void PictureScaler::group_pairs()
{
    for (std::size_t d = 0; d < pairs_.size(); d += group_pixels) {
        const std::uint32_t base = pairs_[d].source;
        group_bases_.push_back(base);
        std::array<std::uint16_t, 2 * 4 * group_pixels> lanes{};
        for (std::size_t k = 0; k < group_pixels && d + k < pairs_.size(); ++k) {
            const Pair& pair = pairs_[d + k];
            if (pair.source + 1 - base >= window_pixels) {
                group_bases_.clear();
                group_lanes_.clear();
                return;
            }
            for (std::size_t byte = 0; byte < 4; ++byte) {
                lanes[4 * k + byte] = static_cast<std::uint16_t>(pair.source - base);
                lanes[4 * group_pixels + 4 * k + byte] = static_cast<std::uint16_t>(pair_weights_[pair.mix / 256]);
            }
        }
        group_lanes_.insert(group_lanes_.end(), lanes.begin(), lanes.end());
    }
}

// Destination pixel d covers [d * from, (d + 1) * from) and source pixel s
// covers [s * to, (s + 1) * to), in units of 1 / (from * to) of the side.
PictureScaler::Axis PictureScaler::axis(int from, int to)
{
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
        largest->weight += 256 - total;
        a.count.push_back(static_cast<int>(a.taps.size()) - a.first.back());
    }
    return a;
}

std::pair<int, int> PictureScaler::rows_reached(int first, int last) const
{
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
        std::uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * ny * pitch;
        auto* pixel = reinterpret_cast<std::uint32_t*>(row);
        const std::uint8_t* source = shown.data() + static_cast<std::size_t>(y) * from_.width;
        if (nx == 2) {
            // Twice across, the commonest: both window pixels of a source pixel in one store.
            for (int x = 0; x < from_.width; ++x) {
                const std::uint64_t two = palette[source[x] & 15] * 0x100000001ull;
                std::memcpy(row + 8 * x, &two, sizeof two);
            }
        } else {
            for (int x = 0; x < from_.width; ++x)
                pixel = std::fill_n(pixel, nx, palette[source[x] & 15]);
        }
        for (int copy = 1; copy < ny; ++copy)
            std::memcpy(row + static_cast<std::ptrdiff_t>(copy) * pitch, row, row_bytes);
    }
}

namespace {

// A colour's four bytes, in memory order, as 16-bit lanes of one word: a
// weighted sum of such words mixes every byte on its own, and a sum of
// shares that make 256 never carries into the next lane.
std::uint64_t lanes(std::uint32_t colour)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &colour, 4);
    const std::uint16_t wide[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    std::uint64_t word;
    std::memcpy(&word, wide, 8);
    return word;
}

// The most byte sums mixed down at once (with 512-bit vectors): a row of
// sums has room for a whole last vector of them.
constexpr std::size_t widest_lanes = 32;

// Byte sums and the bytes made of them, `Lanes` at a time.
template <std::size_t Lanes>
struct Vector;
template <>
struct Vector<8> {
    using Sums = std::uint16_t __attribute__((vector_size(16)));
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
};
template <>
struct Vector<16> {
    using Sums = std::uint16_t __attribute__((vector_size(32)));
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
};
template <>
struct Vector<32> {
    using Sums = std::uint16_t __attribute__((vector_size(64)));
    using Bytes = std::uint8_t __attribute__((vector_size(32)));
};

// `Lanes` destination bytes from source rows mixed across (byte sums in
// 256ths, at most 255 * 256), each row weighted by its share of the
// destination row (shares that make 256): the total in 65536ths, rounded,
// of which the first `kept` bytes are stored. The total would need 32
// bits, so each sum is split into its high and low bytes; both weighted
// sums then fit in 16 bits, and so does high + 128 + low / 256, the total /
// 256 rounded down with the half added. `Rows` source rows, or `count`
// when that is 0.
template <std::size_t Lanes, int Rows>
[[gnu::always_inline]] inline void mix_down_lanes(const std::uint16_t* const* rows, const std::uint16_t* weights,
                                                  std::size_t count, std::uint8_t* out, std::size_t i,
                                                  std::size_t kept)
{
    using Sums = typename Vector<Lanes>::Sums;
    using Bytes = typename Vector<Lanes>::Bytes;
    Bytes bytes;
    if constexpr (Rows == 1) {
        // One source row has the whole share, 256: the sum / 256, rounded.
        Sums across;
        std::memcpy(&across, rows[0] + i, sizeof across);
        bytes = __builtin_convertvector((across + 128) >> 8, Bytes);
    } else {
        if constexpr (Rows > 0)
            count = Rows;
        Sums high{}, low{};
        for (std::size_t r = 0; r < count; ++r) {
            Sums across;
            std::memcpy(&across, rows[r] + i, sizeof across);
            high += weights[r] * (across >> 8);
            low += weights[r] * (across & 0xFF);
        }
        bytes = __builtin_convertvector((high + 128 + (low >> 8)) >> 8, Bytes);
    }
    std::memcpy(out + i, &bytes, kept);
}

// A destination row of `bytes` bytes mixed down from `count` source rows.
template <std::size_t Lanes, int Rows>
[[gnu::always_inline]] inline void mix_down_row(const std::uint16_t* const* rows, const std::uint16_t* weights,
                                                std::size_t count, std::uint8_t* out, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i + Lanes <= bytes; i += Lanes)
        mix_down_lanes<Lanes, Rows>(rows, weights, count, out, i, Lanes);
    if (i < bytes)
        mix_down_lanes<Lanes, Rows>(rows, weights, count, out, i, bytes - i);
}

template <std::size_t Lanes>
[[gnu::always_inline]] inline void mix_down(const std::uint16_t* const* rows, const std::uint16_t* weights,
                                            std::size_t count, std::uint8_t* out, std::size_t bytes)
{
    // Most destination rows take one source row or two.
    if (count == 1)
        mix_down_row<Lanes, 1>(rows, weights, count, out, bytes);
    else if (count == 2)
        mix_down_row<Lanes, 2>(rows, weights, count, out, bytes);
    else
        mix_down_row<Lanes, 0>(rows, weights, count, out, bytes);
}

// With the x86-64 baseline's 128-bit vectors, and with 256-bit and 512-bit
// ones where the processor has them.
void mix_down_baseline(const std::uint16_t* const* rows, const std::uint16_t* weights, std::size_t count,
                       std::uint8_t* out, std::size_t bytes)
{
    mix_down<8>(rows, weights, count, out, bytes);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void mix_down_avx2(const std::uint16_t* const* rows, const std::uint16_t* weights,
                                                   std::size_t count, std::uint8_t* out, std::size_t bytes)
{
    mix_down<16>(rows, weights, count, out, bytes);
}

__attribute__((target("avx512bw"))) void mix_down_avx512(const std::uint16_t* const* rows,
                                                         const std::uint16_t* weights, std::size_t count,
                                                         std::uint8_t* out, std::size_t bytes)
{
    mix_down<widest_lanes>(rows, weights, count, out, bytes);
}

// Eight destination pixels' byte sums at a time: each pixel's two colour
// numbers picked from the window of source pixels (as the places of their
// first bytes in the palette), their colours' bytes from the palette held
// in two registers, each weighted by its share.
__attribute__((target("avx512bw"))) void mix_groups_avx512(const std::uint8_t* source,
                                                           std::span<const std::uint32_t> bases,
                                                           const std::uint16_t* lanes,
                                                           const std::array<std::uint64_t, 16>& colours,
                                                           std::uint16_t* sums)
{
    const __m512i low_colours = _mm512_loadu_si512(colours.data());
    const __m512i high_colours = _mm512_loadu_si512(colours.data() + 8);
    const __m512i byte_of_colour = _mm512_set1_epi64(0x0003000200010000);
    const __m512i one = _mm512_set1_epi16(1), number = _mm512_set1_epi16(15), whole = _mm512_set1_epi16(256);
    for (const std::uint32_t base : bases) {
        const __m512i pixels = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + base)));
        const __m512i window = _mm512_slli_epi16(_mm512_and_si512(pixels, number), 2);
        const __m512i at = _mm512_loadu_si512(lanes);
        const __m512i share = _mm512_loadu_si512(lanes + 32);
        const __m512i first = _mm512_or_si512(_mm512_permutexvar_epi16(at, window), byte_of_colour);
        const __m512i next = _mm512_or_si512(_mm512_permutexvar_epi16(_mm512_add_epi16(at, one), window), byte_of_colour);
        const __m512i sum =
            _mm512_add_epi16(_mm512_mullo_epi16(share, _mm512_permutex2var_epi16(low_colours, first, high_colours)),
                             _mm512_mullo_epi16(_mm512_sub_epi16(whole, share),
                                                _mm512_permutex2var_epi16(low_colours, next, high_colours)));
        _mm512_storeu_si512(sums, sum);
        lanes += 64;
        sums += 32;
    }
}
#endif

}  // namespace

// A source row's colours mixed across by the taps of each destination
// pixel: `sums` gets each destination pixel's four byte sums.
void PictureScaler::mix_row(const Axis& across, const std::uint8_t* source,
                            const std::array<std::uint64_t, 16>& colours, std::span<std::uint16_t> sums)
{
    for (std::size_t d = 0; d < across.first.size(); ++d) {
        std::uint64_t sum = 0;
        const auto first = static_cast<std::size_t>(across.first[d]);
        for (std::size_t t = first; t < first + static_cast<std::size_t>(across.count[d]); ++t)
            sum += static_cast<std::uint64_t>(across.taps[t].weight) * colours[source[across.taps[t].source] & 15];
        std::memcpy(&sums[d * 4], &sum, 8);
    }
}

// A source row of `width` colour numbers mixed across where every
// destination pixel takes a source pixel and the next: each pixel's mix of
// those two colours looked up by the colours' numbers (first * 16 + next),
// into its four byte sums. `pair` has room for the row's pairs.
void PictureScaler::mix_pairs(const std::uint8_t* __restrict source, int width, std::span<const Pair> columns,
                              const std::uint64_t* __restrict mixes, std::uint8_t* __restrict pair,
                              std::uint16_t* __restrict sums)
{
    using Pixels = std::uint8_t __attribute__((vector_size(16)));
    int x = 0;
    for (; x + 17 <= width; x += 16) {
        Pixels first, next;
        std::memcpy(&first, source + x, sizeof first);
        std::memcpy(&next, source + x + 1, sizeof next);
        const Pixels two = (first & 15) << 4 | (next & 15);
        std::memcpy(pair + x, &two, sizeof two);
    }
    for (; x + 1 < width; ++x)
        pair[x] = static_cast<std::uint8_t>((source[x] & 15) << 4 | (source[x + 1] & 15));
    pair[width - 1] = static_cast<std::uint8_t>((source[width - 1] & 15) * 17);
    // Each column's source pixel and mix are read in one load.
    static_assert(sizeof(Pair) == 8 && offsetof(Pair, source) == 0 && std::endian::native == std::endian::little);
    for (const Pair& column : columns) {
        std::uint64_t both;
        std::memcpy(&both, &column, sizeof both);
        const std::uint64_t mixed = mixes[(both >> 32) + pair[static_cast<std::uint32_t>(both)]];
        std::memcpy(sums, &mixed, 8);
        sums += 4;
    }
}

void PictureScaler::convert_smooth(std::span<const std::uint8_t> shown, const PixelPalette& palette, int first,
                                   int last, std::uint8_t* out, int pitch) const
{
    std::array<std::uint64_t, 16> colours;
    std::transform(palette.begin(), palette.end(), colours.begin(), lanes);
    const std::size_t row_bytes = static_cast<std::size_t>(to_.width) * 4;
    // Every mix of two colours that a destination pixel takes, 256 for each
    // share of the first, by the colours' numbers (first * 16 + next).
    // Made again only for another palette: a present converts a few runs of
    // rows each time.
    if (mixes_.size() != pair_weights_.size() * 256 || palette != mixes_palette_) {
        mixes_.resize(pair_weights_.size() * 256);
        for (std::size_t mix = 0; mix < pair_weights_.size(); ++mix)
            for (std::size_t two = 0; two < 256; ++two)
                mixes_[mix * 256 + two] = static_cast<std::uint64_t>(pair_weights_[mix]) * colours[two >> 4] +
                                          static_cast<std::uint64_t>(256 - pair_weights_[mix]) * colours[two & 15];
        mixes_palette_ = palette;
    }
#if defined(__x86_64__)
    const auto mix_down = lanes_ == 32 ? mix_down_avx512 : lanes_ == 16 ? mix_down_avx2 : mix_down_baseline;
#else
    const auto mix_down = mix_down_baseline;
#endif
    std::vector<std::uint8_t> pair(static_cast<std::size_t>(from_.width));
    std::vector<std::uint8_t> window(group_bases_.empty() ? 0 : static_cast<std::size_t>(from_.width) + window_pixels);
    // One source row mixed across: each destination pixel's four byte sums,
    // in 256ths, and room for a whole last vector.
    const auto mix_across = [&](int y, std::vector<std::uint16_t>& sums) {
        sums.resize((row_bytes + widest_lanes - 1) / widest_lanes * widest_lanes);
        const std::uint8_t* source = shown.data() + static_cast<std::size_t>(y) * from_.width;
        if (pairs_.empty())
            return mix_row(across_, source, colours, sums);
#if defined(__x86_64__)
        if (!group_bases_.empty()) {
            // The window past the row's last pixel reads pixels of no share.
            std::copy_n(source, from_.width, window.begin());
            return mix_groups_avx512(window.data(), group_bases_, group_lanes_.data(), colours, sums.data());
        }
#endif
        mix_pairs(source, from_.width, pairs_, mixes_.data(), pair.data(), sums.data());
    };
    // The source rows mixed across that the destination rows use now; they
    // move down with the destination rows, so a few are kept.
    const int kept = *std::max_element(down_.count.begin(), down_.count.end());
    std::vector<std::pair<int, std::vector<std::uint16_t>>> rows(static_cast<std::size_t>(kept), {-1, {}});
    const auto mixed_row = [&](int y) -> const std::uint16_t* {
        auto& slot = rows[static_cast<std::size_t>(y % kept)];
        if (slot.first != y) {
            mix_across(y, slot.second);
            slot.first = y;
        }
        return slot.second.data();
    };
    const auto [top, bottom] = rows_reached(first, last);
    std::vector<const std::uint16_t*> across;
    std::vector<std::uint16_t> weights;
    for (int d = top; d <= bottom; ++d) {
        std::uint8_t* row = out + static_cast<std::ptrdiff_t>(d) * pitch;
        const auto taps = std::span(down_.taps).subspan(static_cast<std::size_t>(down_.first[d]),
                                                        static_cast<std::size_t>(down_.count[d]));
        // A row within one source row is the same as the one above it, if that is too.
        if (d > top && taps.size() == 1 && down_.count[d - 1] == 1 &&
            down_.taps[static_cast<std::size_t>(down_.first[d - 1])].source == taps[0].source) {
            std::memcpy(row, row - pitch, row_bytes);
            continue;
        }
        across.clear();
        weights.clear();
        for (const Tap& tap : taps) {
            across.push_back(mixed_row(tap.source));
            weights.push_back(static_cast<std::uint16_t>(tap.weight));
        }
        mix_down(across.data(), weights.data(), across.size(), row, row_bytes);
    }
}

}  // namespace platform
