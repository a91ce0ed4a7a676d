// The picture scaled into window pixels: whole multiples as square blocks,
// other sizes reduced smoothly so that every source pixel keeps the same
// share; only the destination rows that changed source rows reach are written.
#include "platform/picture_scaler.h"

#include <gtest/gtest.h>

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

TEST(PictureScaler, AnEmptySizeWritesNothing)
{
    std::vector<std::uint32_t> out(4, 0xDEADBEEF);
    PictureScaler({640, 480}, {0, 0}).convert(std::vector<std::uint8_t>(640 * 480), grey_palette(), 0, 479,
                                              reinterpret_cast<std::uint8_t*>(out.data()), 16);
    EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0xDEADBEEF));
}

}  // namespace
}  // namespace platform
