// The picture scaled into window pixels: whole multiples as square blocks,
// other sizes reduced smoothly so that every source pixel keeps the same
// share; only the destination rows that changed source rows reach are written.
#include "platform/graphics/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

// Colour n is n * 16 in every channel, so that mixtures are easy to read.
PixelPalette grey_palette()
{
    PixelPalette p{};
    for (std::uint32_t i = 0; i < 16; ++i)
        p[i] = (i * 16) * 0x01010101u;
    return p;
}

std::vector<std::uint32_t> scaled(gfx::Size from, gfx::Size to, const std::vector<std::uint8_t>& shown)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(to.width) * to.height, 0xDEADBEEF);
    PictureScaler(from, to).convert(shown, grey_palette(), 0, from.height - 1,
                                    reinterpret_cast<std::uint8_t*>(out.data()), to.width * 4);
    return out;
}

TEST(PictureScaler, WholeMultiplesMakeSquareBlocks)
{
    const auto out = scaled({2, 2}, {6, 4}, {1, 2, 3, 4});
    const std::uint32_t a = 16 * 0x01010101u, b = 32 * 0x01010101u, c = 48 * 0x01010101u, d = 64 * 0x01010101u;
    EXPECT_EQ(out, (std::vector<std::uint32_t>{a, a, a, b, b, b, a, a, a, b, b, b,  //
                                               c, c, c, d, d, d, c, c, c, d, d, d}));
    // Twice across, as at scale 2.
    EXPECT_EQ(scaled({2, 2}, {4, 6}, {1, 2, 3, 4}),
              (std::vector<std::uint32_t>{a, a, b, b, a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d, c, c, d, d}));
}

TEST(PictureScaler, OtherSizesMixByTheShareEachSourcePixelCovers)
{
    // 2 pixels into 3: the middle one is half of each.
    const auto out = scaled({2, 1}, {3, 1}, {0, 8});
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 64 * 0x01010101u, 128 * 0x01010101u}));
    // Into fewer pixels: 4 into 2 averages pairs.
    EXPECT_EQ(scaled({4, 1}, {2, 1}, {2, 4, 6, 10}), (std::vector<std::uint32_t>{48 * 0x01010101u, 128 * 0x01010101u}));
}

TEST(PictureScaler, EveryPixelKeepsTheSameShareAtOnePointSix)
{
    // A row of alternate white and black pixels at 1.6 times: the white in
    // every 16 window pixels adds up to 5 source pixels' worth (8 of 16).
    std::vector<std::uint8_t> stripes(640);
    for (std::size_t x = 0; x < stripes.size(); x += 2)
        stripes[x] = 15;
    const auto out = scaled({640, 1}, {1024, 1}, stripes);
    for (int group = 0; group < 64; ++group) {
        int white = 0;
        for (int x = group * 16; x < group * 16 + 16; ++x)
            white += static_cast<int>(out[static_cast<std::size_t>(x)] & 0xFF);
        EXPECT_NEAR(white, 8 * 240, 8) << "window pixels " << group * 16 << " to " << group * 16 + 15;
    }
}

TEST(PictureScaler, ChangedRowsReachOnlyTheirDestinationRows)
{
    PictureScaler whole({640, 480}, {1280, 960});
    EXPECT_EQ(whole.rows_reached(10, 12), (std::pair{20, 25}));
    PictureScaler fitted({640, 480}, {1024, 768});
    EXPECT_EQ(fitted.rows_reached(0, 0), (std::pair{0, 1}));    // [0, 1.6)
    EXPECT_EQ(fitted.rows_reached(1, 1), (std::pair{1, 3}));    // [1.6, 3.2)
    EXPECT_EQ(fitted.rows_reached(479, 479), (std::pair{766, 767}));

    // Converting rows 1..1 writes window rows 1..3 and nothing else.
    std::vector<std::uint8_t> shown(640 * 480, 3);
    std::vector<std::uint32_t> out(1024 * 768, 0xDEADBEEF);
    fitted.convert(shown, grey_palette(), 1, 1, reinterpret_cast<std::uint8_t*>(out.data()), 1024 * 4);
    for (int y : {0, 4})
        EXPECT_EQ(out[static_cast<std::size_t>(y) * 1024], 0xDEADBEEFu) << "row " << y;
    for (int y : {1, 2, 3})
        EXPECT_EQ(out[static_cast<std::size_t>(y) * 1024 + 500], 48 * 0x01010101u) << "row " << y;
}

// The smooth reduction worked out the plain way, one destination pixel at
// a time: each source pixel's share along each side in 256ths (what
// rounding lost given to the largest share), the four bytes of each colour
// mixed on their own, the total in 65536ths rounded.
std::vector<std::uint32_t> reference(gfx::Size from, gfx::Size to, const std::vector<std::uint8_t>& shown,
                                     const PixelPalette& palette)
{
    struct Share {
        int source, weight;
    };
    const auto shares = [](long long from_side, long long to_side, long long d) {
        std::vector<Share> taps;
        const long long begin = d * from_side, end = (d + 1) * from_side;
        for (long long s = begin / to_side; s * to_side < end; ++s) {
            const long long covered = std::min(end, (s + 1) * to_side) - std::max(begin, s * to_side);
            taps.push_back({static_cast<int>(s), static_cast<int>(covered * 256 / from_side)});
        }
        int total = 0;
        for (const Share& tap : taps)
            total += tap.weight;
        std::max_element(taps.begin(), taps.end(), [](Share a, Share b) { return a.weight < b.weight; })->weight +=
            256 - total;
        return taps;
    };
    std::vector<std::uint32_t> out;
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t sum = 0;
                for (const Share& down : shares(from.height, to.height, y)) {
                    std::uint32_t across = 0;
                    for (const Share& tap : shares(from.width, to.width, x)) {
                        const std::uint32_t colour =
                            palette[shown[static_cast<std::size_t>(down.source * from.width + tap.source)] & 15];
                        across += static_cast<std::uint32_t>(tap.weight) * ((colour >> (8 * c)) & 0xFF);
                    }
                    sum += static_cast<std::uint32_t>(down.weight) * across;
                }
                pixel |= ((sum + 32768) >> 16) << (8 * c);
            }
            out.push_back(pixel);
        }
    return out;
}

TEST(PictureScaler, SmoothSizesMatchThePlainReduction)
{
    // Colours whose bytes differ and reach both ends, so that every byte's
    // rounding and every carry shows.
    PixelPalette palette{};
    for (std::uint32_t i = 0; i < 16; ++i)
        palette[i] = (i * 0x11u) | ((255 - i * 17) << 8) | ((i * 0x5Bu & 0xFF) << 16) | ((i % 2 ? 0xFFu : 0u) << 24);
    const struct {
        gfx::Size from, to;
    } cases[] = {
        {{80, 60}, {128, 96}},   // 1.6, as 640 x 480 on 1366 x 768
        {{64, 48}, {144, 108}},  // 2.25, as on 1920 x 1080
        {{64, 48}, {102, 77}},   // a little less than 1.6
        {{64, 48}, {102, 47}},   // a little shorter: most rows across two source rows
        {{40, 30}, {41, 31}},    // just over 1
        {{40, 30}, {17, 13}},    // reduced, many source pixels to one
        {{40, 30}, {80, 45}},    // whole across, not down
        {{7, 5}, {1, 1}},        // everything into one pixel
        {{3, 9}, {11, 2}},       // wider, shorter
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(c.from.width) * c.from.height);
        std::uint32_t seed = 12345;
        for (auto& colour : shown) {
            seed = seed * 1103515245u + 12345u;
            colour = static_cast<std::uint8_t>(seed >> 16);  // the high bits beyond 16 colours are ignored
        }
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.to.width) * c.to.height, 0xDEADBEEF);
        const PictureScaler scaler(c.from, c.to);
        const auto expected = reference(c.from, c.to, shown, palette);
        scaler.convert(shown, palette, 0, c.from.height - 1, reinterpret_cast<std::uint8_t*>(out.data()),
                       c.to.width * 4);
        EXPECT_EQ(out, expected) << c.from.width << " x " << c.from.height << " into " << c.to.width << " x "
                                 << c.to.height;

        // The middle source rows alone write exactly the destination rows they reach.
        const int first = c.from.height / 3, last = c.from.height / 2;
        const auto [top, bottom] = scaler.rows_reached(first, last);
        std::vector<std::uint32_t> band(out.size(), 0xDEADBEEF);
        scaler.convert(shown, palette, first, last, reinterpret_cast<std::uint8_t*>(band.data()), c.to.width * 4);
        const std::vector<std::uint32_t> untouched(static_cast<std::size_t>(c.to.width), 0xDEADBEEF);
        for (int y = 0; y < c.to.height; ++y) {
            const auto row = [&](const std::vector<std::uint32_t>& picture) {
                const auto begin = picture.begin() + static_cast<std::ptrdiff_t>(y) * c.to.width;
                return std::vector<std::uint32_t>(begin, begin + c.to.width);
            };
            EXPECT_EQ(row(band), y >= top && y <= bottom ? row(expected) : untouched)
                << "rows " << first << " to " << last << ", destination row " << y << " of " << c.to.width << " x "
                << c.to.height;
        }
    }
}

TEST(PictureScaler, WiderVectorsMatchTheBaselineAtEveryFittedWidth)
{
    // Every pair of colours side by side, and each row over a different row
    // below it, in palettes whose bytes reach both ends.
    std::vector<std::uint8_t> shown;
    for (int row = 0; row < 4; ++row)
        for (int two = 0; two < 320; ++two) {
            shown.push_back(static_cast<std::uint8_t>((two + row) % 16));
            shown.push_back(static_cast<std::uint8_t>((two / 16 + 3 * row) % 16));
        }
    PixelPalette extremes{}, mixed{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        extremes[i] = i % 3 == 0 ? 0xFFFFFFFFu : i % 3 == 1 ? 0u : 0xFF00FF00u ^ (i << 4);
        mixed[i] = (i * 0x11u) | ((255 - i * 17) << 8) | ((i * 0x5Bu & 0xFF) << 16) | ((i % 2 ? 0xFFu : 0u) << 24);
    }
    const gfx::Size from{640, 4};
    for (const PixelPalette& palette : {extremes, mixed})
        for (int width = 641; width <= 1920; ++width) {
            // As tall as the width keeps the picture's proportions, and one row more.
            for (const gfx::Size to : {gfx::Size{width, width * 3 / 4 * 4 / 480}, gfx::Size{width, 7}}) {
                const auto convert = [&](PictureScaler::Vectors vectors) {
                    std::vector<std::uint32_t> out(static_cast<std::size_t>(to.width) * to.height + 1, 0xDEADBEEF);
                    PictureScaler(from, to, vectors)
                        .convert(shown, palette, 0, from.height - 1, reinterpret_cast<std::uint8_t*>(out.data()),
                                 to.width * 4);
                    return out;
                };
                const auto baseline = convert(PictureScaler::Vectors::baseline);
                ASSERT_EQ(convert(PictureScaler::Vectors::widest), baseline)
                    << "640 x 4 into " << to.width << " x " << to.height;
                ASSERT_EQ(convert(PictureScaler::Vectors::at_most_256_bits), baseline)
                    << "640 x 4 into " << to.width << " x " << to.height << ", at most 256 bits";
            }
        }
}

TEST(PictureScaler, StripsOfAFewRowsMatchTheWholePicture)
{
    // As the window converts a frame, a few source rows at a time into one
    // strip: a row across two source rows is reached by the strips of both,
    // and each writes it whole, as the whole picture has it.
    std::vector<std::uint8_t> shown(640 * 8);
    std::uint32_t seed = 777;
    for (auto& colour : shown) {
        seed = seed * 1103515245u + 12345u;
        colour = static_cast<std::uint8_t>(seed >> 16);
    }
    const gfx::Size from{640, 8};
    const gfx::Size sizes[] = {{1024, 12}, {1024, 13}, {1440, 18}, {1366, 17}, {641, 9}, {1920, 23}};
    for (const gfx::Size to : sizes)
        for (const auto vectors : {PictureScaler::Vectors::widest, PictureScaler::Vectors::baseline}) {
            const PictureScaler scaler(from, to, vectors);
            std::vector<std::uint32_t> whole(static_cast<std::size_t>(to.width) * to.height, 0xDEADBEEF);
            scaler.convert(shown, grey_palette(), 0, from.height - 1, reinterpret_cast<std::uint8_t*>(whole.data()),
                           to.width * 4);
            for (int rows = 1; rows <= 3; ++rows) {
                std::vector<std::uint32_t> strips(whole.size(), 0xDEADBEEF);
                for (int first = 0; first < from.height; first += rows) {
                    // Each strip in a buffer of its own, as the window's one strip.
                    const int last = std::min(first + rows, from.height) - 1;
                    const auto [top, bottom] = scaler.rows_reached(first, last);
                    const auto width = static_cast<std::size_t>(to.width);
                    std::vector<std::uint32_t> strip(static_cast<std::size_t>(bottom - top + 1) * width, 0xDEADBEEF);
                    scaler.convert(shown, grey_palette(), first, last,
                                   reinterpret_cast<std::uint8_t*>(strip.data()) -
                                       static_cast<std::ptrdiff_t>(top) * to.width * 4,
                                   to.width * 4);
                    std::copy(strip.begin(), strip.end(), strips.begin() + static_cast<std::ptrdiff_t>(top * width));
                }
                ASSERT_EQ(strips, whole) << "640 x 8 into " << to.width << " x " << to.height << " in strips of "
                                         << rows << " rows"
                                         << (vectors == PictureScaler::Vectors::baseline ? ", baseline" : "");
            }
        }
}

TEST(PictureScaler, AnEmptySizeWritesNothing)
{
    std::vector<std::uint32_t> out(4, 0xDEADBEEF);
    PictureScaler({640, 480}, {0, 0}).convert(std::vector<std::uint8_t>(640 * 480), grey_palette(), 0, 479,
                                              reinterpret_cast<std::uint8_t*>(out.data()), 16);
    EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0xDEADBEEF));
}

}  // namespace
}  // namespace platform
