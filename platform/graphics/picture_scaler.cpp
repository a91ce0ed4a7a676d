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
    if (vectors == Vectors::widest && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512vnni"))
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
        most_rows_ = *std::max_element(down_.count.begin(), down_.count.end());
        alone_.assign(static_cast<std::size_t>(from.height), {0, -1});
        between_.assign(static_cast<std::size_t>(from.height), -1);
        for (int d = 0; d < to.height; ++d) {
            const auto first_tap = static_cast<std::size_t>(down_.first[d]);
            if (down_.count[d] == 2)
                between_[static_cast<std::size_t>(down_.taps[first_tap + 1].source)] = d;
            if (down_.count[d] == 1) {
                auto& rows = alone_[static_cast<std::size_t>(down_.taps[first_tap].source)];
                rows = {rows.first > rows.second ? d : rows.first, d};
            }
        }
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

// Eight destination pixels at a time take the colours of their source
// pixels from the 16 that start at the multiple of eight at or before the
// first one's (their colour lanes are whole lines): for each of their four
// bytes, the byte's place among those pixels' colour lanes and its first
// pixel's share. The places and shares repeat as the sizes' ratio does, so
// one period of groups is kept. The groups go in twos (the last reading
// the first pixels where they are odd). Where eight pixels reach beyond 16
// source pixels (a picture reduced to less than half), there are no groups.
void PictureScaler::group_pairs()
{
    constexpr std::size_t lanes_each = 2 * 4 * group_pixels;
    std::vector<std::uint16_t> group_lanes;
    for (std::size_t d = 0; d < pairs_.size(); d += group_pixels) {
        const std::uint32_t base = pairs_[d].source / 8 * 8;
        group_bases_.push_back(base);
        std::array<std::uint16_t, lanes_each> lanes{};
        for (std::size_t k = 0; k < group_pixels && d + k < pairs_.size(); ++k) {
            const Pair& pair = pairs_[d + k];
            if (pair.source + 1 - base >= window_pixels) {
                group_bases_.clear();
                return;
            }
            for (std::size_t byte = 0; byte < 4; ++byte) {
                lanes[4 * k + byte] = static_cast<std::uint16_t>(4 * (pair.source - base) + byte);
                lanes[4 * group_pixels + 4 * k + byte] = static_cast<std::uint16_t>(pair_weights_[pair.mix / 256]);
            }
        }
        group_lanes.insert(group_lanes.end(), lanes.begin(), lanes.end());
    }
    // Whether group g takes its pixels as group g - period does (the last
    // group may have fewer pixels).
    const std::size_t groups = group_bases_.size();
    const auto repeats = [&](std::size_t g, std::size_t period) {
        const std::size_t bytes = 4 * std::min(group_pixels, pairs_.size() - g * group_pixels);
        const auto lanes = group_lanes.begin() + static_cast<std::ptrdiff_t>(g * lanes_each);
        const auto earlier = lanes - static_cast<std::ptrdiff_t>(period * lanes_each);
        const auto half = static_cast<std::ptrdiff_t>(lanes_each / 2), kept = static_cast<std::ptrdiff_t>(bytes);
        return std::equal(lanes, lanes + kept, earlier) &&
               std::equal(lanes + half, lanes + half + kept, earlier + half);
    };
    std::size_t period = 1;
    for (std::size_t g = period; g < groups;)
        if (repeats(g, period)) {
            ++g;
        } else {
            ++period;
            g = period;
        }
    group_lanes_.resize(std::min(period, groups) * lanes_each / 32);
    std::memcpy(group_lanes_.data(), group_lanes.data(), group_lanes_.size() * sizeof(Line));
    if (groups % 2 != 0)
        group_bases_.push_back(0);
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
// Rows of sums are whole vectors of 64 of them (two of the widest).
constexpr std::size_t row_lanes = 64;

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

#define WIDEST_TARGET __attribute__((target("avx512bw,avx512vbmi,avx512vnni")))

// Where each of 64 bytes lies in two vectors of 32-bit totals, from the
// totals of the low and the high halves of each 128-bit lane of two
// vectors of sums (sums 0-3 of a lane, then 4-7): the third byte of its total.
constexpr std::array<std::uint8_t, 64> total_bytes = [] {
    std::array<std::uint8_t, 64> places{};
    for (int p = 0; p < 64; ++p) {
        const int sum = p % 32, lane = sum / 8, at = sum % 8;
        places[static_cast<std::size_t>(p)] =
            static_cast<std::uint8_t>((at < 4 ? 0 : 64) + (4 * lane + at % 4) * 4 + 2);
    }
    return places;
}();

// The high byte of each of two vectors of 16-bit lanes.
constexpr std::array<std::uint8_t, 64> high_bytes_of_two = [] {
    std::array<std::uint8_t, 64> places{};
    for (std::size_t p = 0; p < 64; ++p)
        places[p] = static_cast<std::uint8_t>(2 * p + 1);
    return places;
}();

// 64 bytes weighed from two rows of byte sums (a0, a1 and b0, b1, each
// less 32768 so that it fits a signed 16-bit lane) in 32 bits: each pair
// of sums multiplied by its row's share (`shares`, the first row's in the
// low half) and added to 2^23 (what the shares of 256 took away) and 2^15
// (the half): the byte rounded is the third of each total.
WIDEST_TARGET __attribute__((always_inline)) inline __m512i weigh_two_avx512(__m512i a0, __m512i a1, __m512i b0, __m512i b1,
                                                                   __m512i shares)
{
    const __m512i bias = _mm512_set1_epi32((1 << 23) + (1 << 15));
    const __m512i places = _mm512_loadu_si512(total_bytes.data());
    const __m512i low = _mm512_permutex2var_epi8(_mm512_dpwssd_epi32(bias, _mm512_unpacklo_epi16(a0, b0), shares),
                                                 places,
                                                 _mm512_dpwssd_epi32(bias, _mm512_unpackhi_epi16(a0, b0), shares));
    const __m512i high = _mm512_permutex2var_epi8(_mm512_dpwssd_epi32(bias, _mm512_unpacklo_epi16(a1, b1), shares),
                                                  places,
                                                  _mm512_dpwssd_epi32(bias, _mm512_unpackhi_epi16(a1, b1), shares));
    return _mm512_mask_blend_epi8(0xFFFFFFFF00000000ull, low, high);
}

// `bytes` bytes to `out`, 64 of them at `at` from a vector.
WIDEST_TARGET __attribute__((always_inline)) inline void store_avx512(std::uint8_t* out, std::size_t at, std::size_t bytes,
                                                            __m512i v)
{
    if (bytes - at >= 64)
        _mm512_storeu_si512(out + at, v);
    else
        _mm512_mask_storeu_epi8(out + at, (1ull << (bytes - at)) - 1, v);
}

// A destination row weighed from two rows of byte sums, 64 bytes at a time.
WIDEST_TARGET void mix_two_rows_avx512(const std::uint16_t* first, const std::uint16_t* second,
                                       const std::uint16_t* weights, std::uint8_t* out, std::size_t bytes)
{
    const __m512i flip = _mm512_set1_epi16(static_cast<short>(0x8000));
    const __m512i shares = _mm512_set1_epi32(weights[0] | weights[1] << 16);
    for (std::size_t i = 0; i < bytes; i += 64) {
        const __m512i a0 = _mm512_xor_si512(_mm512_loadu_si512(first + i), flip);
        const __m512i a1 = _mm512_xor_si512(_mm512_loadu_si512(first + i + 32), flip);
        const __m512i b0 = _mm512_xor_si512(_mm512_loadu_si512(second + i), flip);
        const __m512i b1 = _mm512_xor_si512(_mm512_loadu_si512(second + i + 32), flip);
        store_avx512(out, i, bytes, weigh_two_avx512(a0, a1, b0, b1, shares));
    }
}

WIDEST_TARGET void mix_down_avx512(const std::uint16_t* const* rows, const std::uint16_t* weights,
                                   std::size_t count, std::uint8_t* out, std::size_t bytes)
{
    if (count == 2)
        return mix_two_rows_avx512(rows[0], rows[1], weights, out, bytes);
    mix_down<widest_lanes>(rows, weights, count, out, bytes);
}

// The colours of a row of source pixels as four 16-bit lanes each, 32
// pixels at a time: their numbers spread to their bytes' places in the
// palette held in two registers. `source` has whole vectors of numbers.
WIDEST_TARGET void colour_lanes_avx512(const std::uint8_t* source, std::size_t width,
                                       const std::array<std::uint64_t, 16>& colours, std::uint16_t* lanes)
{
    const __m512i low_colours = _mm512_loadu_si512(colours.data());
    const __m512i high_colours = _mm512_loadu_si512(colours.data() + 8);
    const __m512i byte_of_colour = _mm512_set1_epi64(0x0003000200010000);
    const __m512i number = _mm512_set1_epi16(15);
    __m512i spread[4];
    for (int k = 0; k < 4; ++k) {
        alignas(64) std::uint16_t from[32];
        for (int lane = 0; lane < 32; ++lane)
            from[lane] = static_cast<std::uint16_t>(8 * k + lane / 4);
        spread[k] = _mm512_load_si512(from);
    }
    for (std::size_t x = 0; x < width; x += 32) {
        const __m512i pixels = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x)));
        const __m512i places = _mm512_slli_epi16(_mm512_and_si512(pixels, number), 2);
        for (int k = 0; k < 4; ++k) {
            const __m512i at = _mm512_or_si512(_mm512_permutexvar_epi16(spread[k], places), byte_of_colour);
            _mm512_storeu_si512(lanes + 4 * (x + 8 * static_cast<std::size_t>(k)),
                                _mm512_permutex2var_epi16(low_colours, at, high_colours));
        }
    }
}

// Eight destination pixels' byte sums: the bytes of their two colours
// picked from `window`, the colour lanes of 16 source pixels, at their
// places (`lanes`, and the next pixel's four lanes on), weighted by their
// shares (`lanes` + 32).
WIDEST_TARGET __attribute__((always_inline)) inline __m512i mix_group_avx512(const std::uint16_t* window,
                                                                   const std::uint16_t* lanes)
{
    const __m512i low = _mm512_loadu_si512(window), high = _mm512_loadu_si512(window + 32);
    const __m512i at = _mm512_loadu_si512(lanes), share = _mm512_loadu_si512(lanes + 32);
    const __m512i sum = _mm512_add_epi16(
        _mm512_mullo_epi16(share, _mm512_permutex2var_epi16(low, at, high)),
        _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_set1_epi16(256), share),
                           _mm512_permutex2var_epi16(low, _mm512_add_epi16(at, _mm512_set1_epi16(4)), high)));
    return sum;
}

// Where a row mixed across goes: rounded, the `alone` destination rows
// (`count` of them, `pitch` apart, of `bytes` bytes); weighed with the row
// above, the destination row `between` (if any) by `shares`; and its sums
// to `sums`, less `less` (32768, where the next row is weighed with them,
// or 0). `sums` holds the row above's less 32768 when there is a row
// between.
struct MixedRow {
    std::uint16_t* sums;
    std::uint16_t less;
    std::uint8_t* alone;
    int count;
    std::uint8_t* between;
    std::uint32_t shares;
    std::ptrdiff_t pitch;
    std::size_t bytes;
};

// Sixteen destination pixels' byte sums at a time, in two groups of eight:
// each group's bytes of its pixels' two colours picked from the colour
// lanes of its 16 source pixels, each weighted by its share.
WIDEST_TARGET void mix_groups_avx512(const std::uint16_t* colour_lanes, std::span<const std::uint32_t> bases,
                                     const std::uint16_t* lanes, std::size_t period, const MixedRow& row)
{
    // The row's places in locals, which no store can change.
    std::uint16_t* const sums = row.sums;
    std::uint8_t *const alone = row.alone, *const between = row.between;
    const int count = row.count;
    const std::ptrdiff_t pitch = row.pitch;
    const std::size_t bytes = row.bytes;
    const std::uint32_t* const base = bases.data();
    const std::size_t groups = bases.size();
    const __m512i half = _mm512_set1_epi16(128), less = _mm512_set1_epi16(static_cast<short>(row.less));
    const __m512i shares = _mm512_set1_epi32(static_cast<int>(row.shares));
    // The high byte of each sum with the half added, of both groups.
    const __m512i high_bytes = _mm512_loadu_si512(high_bytes_of_two.data());
    // The groups' places and shares, a period of them.
    const std::uint16_t* const end = lanes + 64 * period;
    const std::uint16_t* at = lanes;
    for (std::size_t g = 0; g < groups; g += 2) {
        const std::size_t done = 32 * g;
        const __m512i first = mix_group_avx512(colour_lanes + 4 * static_cast<std::size_t>(base[g]), at);
        at = at + 64 == end ? lanes : at + 64;
        const __m512i second = mix_group_avx512(colour_lanes + 4 * static_cast<std::size_t>(base[g + 1]), at);
        at = at + 64 == end ? lanes : at + 64;
        if (count > 0) {
            const __m512i rounded = _mm512_permutex2var_epi8(_mm512_add_epi16(first, half), high_bytes,
                                                             _mm512_add_epi16(second, half));
            for (int r = 0; r < count; ++r)
                store_avx512(alone + r * pitch, done, bytes, rounded);
        }
        const __m512i first_less = _mm512_xor_si512(first, less), second_less = _mm512_xor_si512(second, less);
        if (between)
            store_avx512(between, done, bytes,
                         weigh_two_avx512(_mm512_loadu_si512(sums + done), _mm512_loadu_si512(sums + done + 32),
                                          first_less, second_less, shares));
        _mm512_storeu_si512(sums + done, first_less);
        _mm512_storeu_si512(sums + done + 32, second_less);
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
    const auto reached = rows_reached(first, last);
    const int top = reached.first, bottom = reached.second;
    auto& pair = room_.pair;
    auto& window = room_.window;
    auto& colour_lanes = room_.colour_lanes;
    auto& mixed_rows = room_.mixed_rows;
    pair.resize(static_cast<std::size_t>(from_.width));
    // With groups: a source row's numbers in whole vectors (those past its
    // end read pixels of no share) and its colour lanes.
    const std::size_t padded =
        group_bases_.empty() ? 0 : (static_cast<std::size_t>(from_.width) + window_pixels + 31) / 32 * 32;
    window.resize(padded);
    colour_lanes.resize(4 * padded / 32);
    const auto lanes_of = [](std::vector<Line>& lines) { return reinterpret_cast<std::uint16_t*>(lines.data()); };
    const std::size_t sums_size = (row_bytes + row_lanes - 1) / row_lanes * row_lanes / 32;
    // One source row mixed across: each destination pixel's four byte sums,
    // in 256ths, and room for a whole last vector; rounded, they are the
    // destination rows that take this row alone. With groups, the
    // destination row `between` it and the row above is weighed too, and
    // the sums are less `less` (both as MixedRow says).
    const auto mix_across = [&](int y, std::vector<Line>& sums, std::uint8_t* between,
                                std::uint16_t less) {
        sums.resize(sums_size);
        const std::uint8_t* source = shown.data() + static_cast<std::size_t>(y) * from_.width;
        const auto [alone_top, alone_bottom] = alone_[static_cast<std::size_t>(y)];
        const int from_row = std::max(alone_top, top), rows = std::min(alone_bottom, bottom) - from_row + 1;
        std::uint8_t* alone = out + static_cast<std::ptrdiff_t>(from_row) * pitch;
#if defined(__x86_64__)
        if (!group_bases_.empty()) {
            std::uint32_t shares = 0;
            if (between) {
                const auto& taps = down_.taps;
                const auto d = static_cast<std::size_t>(down_.first[static_cast<std::size_t>(between_[y])]);
                shares = static_cast<std::uint32_t>(taps[d].weight) |
                         static_cast<std::uint32_t>(taps[d + 1].weight) << 16;
            }
            std::copy_n(source, from_.width, window.begin());
            colour_lanes_avx512(window.data(), window.size(), colours, lanes_of(colour_lanes));
            return mix_groups_avx512(lanes_of(colour_lanes), group_bases_,
                                     reinterpret_cast<const std::uint16_t*>(group_lanes_.data()),
                                     group_lanes_.size() / 2,
                                     {lanes_of(sums), less, alone, rows, between, shares, pitch, row_bytes});
        }
#endif
        std::uint16_t* const mixed = lanes_of(sums);
        if (pairs_.empty())
            mix_row(across_, source, colours, {mixed, 32 * sums.size()});
        else
            mix_pairs(source, from_.width, pairs_, mixes_.data(), pair.data(), mixed);
        if (rows <= 0)
            return;
        const std::uint16_t whole = 256;
        const std::uint16_t* const sums_of[] = {mixed};
        mix_down(sums_of, &whole, 1, alone, row_bytes);
        for (int copy = 1; copy < rows; ++copy)
            std::memcpy(alone + static_cast<std::ptrdiff_t>(copy) * pitch, alone, row_bytes);
    };
    const int kept = most_rows_;
    // With groups, where no destination row takes more than two source
    // rows: the source rows the destination rows take, in turn, each
    // weighed with the row above as it is mixed.
    if (!group_bases_.empty() && kept <= 2) {
        const auto lowest = [&](int d) { return down_.taps[static_cast<std::size_t>(down_.first[d])].source; };
        const int highest = lowest(bottom) + down_.count[bottom] - 1;
        mixed_rows.resize(1);
        for (int y = lowest(top); y <= highest; ++y) {
            const int d = between_[static_cast<std::size_t>(y)];
            std::uint8_t* between =
                y > lowest(top) && d >= top && d <= bottom ? out + static_cast<std::ptrdiff_t>(d) * pitch : nullptr;
            mix_across(y, mixed_rows[0], between, 0x8000);
        }
        return;
    }
    // The source rows mixed across that the destination rows use now; they
    // move down with the destination rows, so a few are kept.
    mixed_rows.resize(static_cast<std::size_t>(kept));
    std::vector<int> mixed(static_cast<std::size_t>(kept), -1);
    const auto mixed_row = [&](int y) -> const std::uint16_t* {
        const auto slot = static_cast<std::size_t>(y % kept);
        if (mixed[slot] != y) {
            mix_across(y, mixed_rows[slot], nullptr, 0);
            mixed[slot] = y;
        }
        return lanes_of(mixed_rows[slot]);
    };
    std::vector<const std::uint16_t*> across;
    std::vector<std::uint16_t> weights;
    for (int d = top; d <= bottom; ++d) {
        std::uint8_t* row = out + static_cast<std::ptrdiff_t>(d) * pitch;
        const auto taps = std::span(down_.taps).subspan(static_cast<std::size_t>(down_.first[d]),
                                                        static_cast<std::size_t>(down_.count[d]));
        // A row within one source row was written as that row was mixed.
        if (taps.size() == 1) {
            mixed_row(taps[0].source);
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
