// Snapshot files: the text dump byte for byte, and the PNG read back with libpng.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/base/palette.h"
#include "platform/graphics/snapshot.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// Every colour number once, in a 4 x 4 picture.
std::vector<std::uint8_t> all_colours()
{
    std::vector<std::uint8_t> shown(16);
    // Values run from 15 down to 0, so no pixel apart from chance order equals its own index: a
    // writer that put out positions instead of colours would give "0123" where "fedc" is expected.
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = static_cast<std::uint8_t>(15 - i);
    return shown;
}

// What read_png found. It keeps these zeros and empty vectors when the file cannot be opened, so
// the size checks of the tests then fail as well.
struct PngImage {
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::vector<gfx::Rgb> palette;
    std::vector<std::uint8_t> indices;
};

PngImage read_png(const std::string& path)
{
    PngImage image;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << path;
        return image;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    png_get_IHDR(png, info, &image.width, &image.height, &image.bit_depth, &image.colour_type,
                 nullptr, nullptr, nullptr);
    png_colorp palette = nullptr;
    int entries = 0;
    // The palette array belongs to libpng and goes with the read struct, so its entries are copied
    // out here. Without a PLTE chunk the vector stays empty.
    if (png_get_PLTE(png, info, &palette, &entries) != 0)
        for (int i = 0; i < entries; ++i)
            image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    // One byte per pixel fits a palette image of bit depth 8. No libpng transformation is asked
    // for, so the bytes are the colour numbers themselves.
    image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
    // libpng wants a pointer for each row; all of them point into the one buffer, top row first,
    // which makes indices comparable with the picture passed to write_snapshot.
    std::vector<png_bytep> rows(image.height);
    for (png_uint_32 y = 0; y < image.height; ++y)
        rows[y] = image.indices.data() + y * image.width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return image;
}

class Snapshots : public testing::Test {
protected:
    test_support::ScratchDir dir;
};

TEST_F(Snapshots, TextDumpHasARowOfLowerCaseHexDigitsPerPixelRow)
{
    auto error = write_snapshot(dir / "s.txt", {4, 4}, all_colours());
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(test_support::read_file(dir / "s.txt"), "fedc\nba98\n7654\n3210\n");
}

TEST_F(Snapshots, AnyNameNotEndingInPngIsATextDump)
{
    // Only a lower case ".png" at the very end, dot included, selects the PNG format. Pixels 1 and
    // 12 make the line "1c".
    for (const char* name : {"shot", "shot.PNG", "shot.png.txt", "png"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(write_snapshot(dir / name, {2, 1}, std::vector<std::uint8_t>{1, 12}));
        EXPECT_EQ(test_support::read_file(dir / name), "1c\n");
    }
}

TEST_F(Snapshots, PngHoldsTheColourNumbersInTheStandardPalette)
{
    auto error = write_snapshot(dir / "s.png", {4, 4}, all_colours());
    ASSERT_FALSE(error) << *error;
    PngImage image = read_png(dir / "s.png");
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(image.bit_depth, 8);
    ASSERT_EQ(image.palette.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(image.palette[i], gfx::standard_palette[i]) << "palette entry " << i;
    EXPECT_EQ(image.indices, all_colours());
}

TEST_F(Snapshots, PngOfAFullScreen)
{
    std::vector<std::uint8_t> shown(640 * 480, 1);
    // The last pixel, index 307199, differs from all the others, so a lost or shifted final row or
    // column shows.
    shown[479 * 640 + 639] = 14;
    ASSERT_FALSE(write_snapshot(dir / "full.png", {640, 480}, shown));
    PngImage image = read_png(dir / "full.png");
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_EQ(image.indices, shown);
}

TEST_F(Snapshots, PictureThatDoesNotMatchItsSizeIsRefused)
{
    // One pixel short of 16, then an empty picture whose count does match its size of 0 x 0, then
    // a negative width. Each must be refused before a file is created.
    EXPECT_TRUE(write_snapshot(dir / "a.txt", {4, 4}, std::vector<std::uint8_t>(15)));
    EXPECT_TRUE(write_snapshot(dir / "b.txt", {0, 0}, {}));
    EXPECT_TRUE(write_snapshot(dir / "c.png", {-1, 4}, std::vector<std::uint8_t>(4)));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written";
}

TEST_F(Snapshots, FileThatCannotBeMadeGivesTheSystemsReason)
{
    // The directory "missing" does not exist, so opening fails with ENOENT in both formats, and
    // the error is the system's text for it.
    for (const char* name : {"missing/s.txt", "missing/s.png"}) {
        auto error = write_snapshot(dir / name, {4, 4}, all_colours());
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(*error, "No such file or directory") << name;
    }
}

TEST_F(Snapshots, FullDiskIsReported)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full opens normally and fails its writes with ENOSPC, so this error can come only from
    // checking the writes or the close. The name has no ".png", which makes it a text dump.
    EXPECT_TRUE(write_snapshot("/dev/full", {640, 480}, std::vector<std::uint8_t>(640 * 480)));
}

}  // namespace
}  // namespace platform
