// Snapshots of a headless run: the same script gives the same picture every
// time, a PNG holds the same picture in the standard palette, and a view
// shows the pointer where its hot spot puts it.
#include <png.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

struct PngImage {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;  // three bytes a pixel, row by row
};

PngImage read_png(const std::filesystem::path& file)
{
    PngImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str()))
        return image;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        image.rgb.clear();
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}

constexpr std::array<std::array<int, 3>, 16> palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

class SnapshotTest : public MenuTest {};

TEST_F(SnapshotTest, TheSameScriptGivesTheSameTextDumpEveryTime)
{
    const std::string script = "move 300 200\nkey f1\nsnap menu.txt\nkey esc\n";
    std::vector<std::string> dumps;
    for (int run_number = 0; run_number < 3; ++run_number) {
        write_menu(menu_dat({{0, "y", "Files", "/", "ls"}, {7, "n", "Games", "/tmp", "true"}}));
        RunResult r = run(script);
        ASSERT_EQ(r.status, 69) << "run " << run_number << ": " << r.err;
        dumps.push_back(read_file(io() / "menu.txt"));
        ASSERT_FALSE(dumps.back().empty()) << "run " << run_number;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(dumps[0], dumps[2]);
    EXPECT_EQ(dumps[0].size(), 480u * 641u) << "480 rows of 640 digits and a line end";
}

TEST_F(SnapshotTest, APngHoldsThePictureOfTheTextDumpInTheStandardPalette)
{
    write_menu(menu_dat({{0, "y", "Files", "/", "ls"}}, "3 4 14"));
    RunResult r = run("key f1\nsnap menu.txt\nsnap menu.png\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(r.traced("snap \"menu.png\"")) << r.trace_text();

    Snapshot dump = snapshot("menu.txt");
    PngImage png = read_png(io() / "menu.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const png_byte* p = &png.rgb[static_cast<size_t>((y * png.width + x) * 3)];
            const auto& want = palette[static_cast<size_t>(dump.at(x, y))];
            ASSERT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2])
                << "(" << x << ", " << y << ") is #" << std::hex << int(p[0]) << "," << int(p[1])
                << "," << int(p[2]) << ", the dump says colour " << std::dec << dump.at(x, y);
        }
    // Colour 0 shows as the background colour, 3 here.
    EXPECT_EQ(dump.at(2, 2), 3);
}

// The default arrow as a view shows it: o colour 0 (shown as the background
// colour), # colour 15, . the screen unchanged. Its top left pixel lies one
// column left of and seven rows above the hot spot.
constexpr std::array<const char*, 16> default_arrow = {
    "oo..............", "o#o.............", "o##o............", "o###o...........",
    "o####o..........", "o#####o.........", "o######o........", "o#######o.......",
    "o########o......", "o#########o.....", "o#####o.........", "o#o.o##o........",
    "oo..o##o........", ".....o##o.......", ".....o##o.......", "......o##o......",
};

TEST_F(SnapshotTest, AViewShowsTheDefaultArrowWithItsOutlineWhereTheHotSpotPutsIt)
{
    write_menu(default_menu_dat());
    // (300, 200) lies inside entry 14's cell, on the blue face of the grid.
    RunResult r = run("move 300 200\nview pointer.txt\nsnap screen.txt\nkey esc\n");
    ASSERT_EQ(r.status, 69) << r.err;
    Snapshot view = snapshot("pointer.txt"), screen = snapshot("screen.txt");

    const int left = 300 - 1, top = 200 - 7;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            int x = left + column, y = top + row;
            char want = default_arrow[static_cast<size_t>(row)][column];
            int expected = want == 'o' ? 7 : want == '#' ? 15 : screen.at(x, y);
            EXPECT_EQ(view.at(x, y), expected)
                << "arrow row " << row << ", column " << column << " at (" << x << ", " << y << ")";
        }
    EXPECT_EQ(screen.at(300, 200), 1) << "a snap leaves the pointer out";
    EXPECT_TRUE(view.same_outside(screen, left, top, left + 15, top + 15))
        << "the pointer changes nothing outside its 16 x 16 image";
}

}  // namespace
