// The installed icons: the example menu's screen, shrunk by averaging
// blocks of pixels, centred in a transparent square; and the tool that
// makes them, on bad input.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installed_tree.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using install_test::CommandResult;
using install_test::InstalledTree;
using install_test::run_command;
using test_support::CaseName;
using test_support::ScratchDir;
using test_support::write_file;

namespace {

// The channels are ints rather than bytes, so a failed comparison prints them as numbers through
// PrintTo.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend void PrintTo(const Rgba& c, std::ostream* os) { *os << c.r << "," << c.g << "," << c.b << "," << c.a; }
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, row by row
    // Pixels lie row by row, four bytes each: in a 64-wide image, x 10 and y 2 start at byte (2 *
    // 64 + 10) * 4 = 552. There is no bounds check, so callers must first know the image's size.
    Rgba at(int x, int y) const
    {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// On failure the width and height stay 0, since they are set only after the whole read succeeds.
// The size assertions in the icon test then stop it before it looks at a pixel.
Image read_png(const fs::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return result;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it. It also
    // makes libpng convert whatever the file holds to four channels, as at() expects.
    image.format = PNG_FORMAT_RGBA;
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr))
        return result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    return result;
}

class IconTest : public ::testing::TestWithParam<int> {
protected:
    ScratchDir dir;
    InstalledTree tree{dir / "staged", "/usr"};
};

TEST_P(IconTest, IsTheMenuScreenShrunkAndCentred)
{
    // For size 64, a block is 10 screen pixels, so 480 lines give 48 rows, with 8 transparent ones
    // above and below. For 128 the numbers are 5, 96 and 16.
    const int size = GetParam(), block = 640 / size, rows = 480 / block, top = (size - rows) / 2;
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    Image icon = read_png(tree.share() / "icons/hicolor" / name / "apps" / (std::string(MENU_COMMAND) + ".png"));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // For size 64, rows 8 to 55 are opaque and the others transparent, judged by the leftmost
    // column.
    for (int y = 0; y < size; ++y)
        EXPECT_EQ(icon.at(0, y).a, y >= top && y < top + rows ? 255 : 0) << "row " << y;
    // Blocks of one colour on the screen keep that colour exactly: the grey
    // background left of the grid, and the blue inside an empty cell.
    auto shown = [&](int screen_x, int screen_y) { return icon.at(screen_x / block, top + screen_y / block); };
    // At size 64 this reads icon pixel (1, 28), and at 128 pixel (2, 56).
    EXPECT_EQ(shown(10, 200), (Rgba{0xAA, 0xAA, 0xAA, 255}));
    EXPECT_EQ(shown(100, 250), (Rgba{0x00, 0x00, 0xAA, 255}));
}

// Both sizes divide 640, and their blocks divide 480; another size could lose a remainder in the
// test's integer divisions.
INSTANTIATE_TEST_SUITE_P(Sizes, IconTest, ::testing::Values(64, 128));

struct BadInputCase {
    const char* name;
    std::string snapshot;
    std::string size;
    std::string message;  // what the report says after the tool's name
    friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

class IconToolTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(IconToolTest, RejectsBadInputAndWritesNothing)
{
    const BadInputCase& c = GetParam();
    ScratchDir dir;
    write_file(dir / "screen.txt", c.snapshot);
    CommandResult r = run_command({ICON_TOOL, (dir / "screen.txt").string(), (dir / "icon.png").string(), c.size});
    EXPECT_EQ(r.status, 1);
    std::string message = c.message;
    // The scratch path is known only at run time, so FILE stands for it in the table. Messages
    // about the size have no FILE and stay as they are.
    if (auto at = message.find("FILE"); at != std::string::npos)
        message.replace(at, 4, (dir / "screen.txt").string());
    EXPECT_EQ(r.err, "icon_from_snapshot: " + message + "\n");
    EXPECT_FALSE(fs::exists(dir / "icon.png"));
}

// Rows in the messages count from 1. A width of 3 leaves a remainder when divided by 2, while 2 x
// 4 divides evenly but would need four rows in an icon two high.
INSTANTIATE_TEST_SUITE_P(
    Inputs, IconToolTest,
    ::testing::Values(BadInputCase{"Empty", "", "2", "FILE is empty"},
                      BadInputCase{"RaggedRows", "0000\n000\n", "2", "FILE is not a text snapshot: row 2"},
                      BadInputCase{"NotAHexDigit", "00G0\n0000\n", "2", "FILE is not a text snapshot: row 1"},
                      BadInputCase{"SizeNotDividingTheWidth", "000\n000\n000\n", "2",
                                   "a picture of 3 x 3 does not shrink to an icon 2 wide"},
                      BadInputCase{"TallerThanWide", "00\n00\n00\n00\n", "2",
                                   "a picture of 2 x 4 does not shrink to an icon 2 wide"},
                      BadInputCase{"SizeZero", "0000\n0000\n", "0",
                                   "the icon's size is not a whole number above 0: 0"},
                      BadInputCase{"SizeNotANumber", "0000\n0000\n", "big",
                                   "the icon's size is not a whole number above 0: big"}),
    CaseName());

}  // namespace
