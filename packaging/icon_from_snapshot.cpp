// Makes the desktop icon from a text snapshot of the menu screen (one hex
// digit a pixel, one line a row): the screen shrunk to SIZE pixels wide by
// averaging square blocks of pixels, centred in a SIZE x SIZE transparent
// PNG.
//   icon_from_snapshot SNAPSHOT ICON SIZE
#include <png.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/palette.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;  // colour numbers, row by row
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "icon_from_snapshot: %s\n", message.c_str());
    std::exit(1);
}

Picture read_snapshot(const char* path)
{
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot read ") + path);
    Picture p;
    for (std::string row; std::getline(in, row); ++p.height) {
        if (p.height == 0)
            p.width = static_cast<int>(row.size());
        if (static_cast<int>(row.size()) != p.width || row.find_first_not_of("0123456789abcdef") != row.npos)
            fail(std::string(path) + " is not a text snapshot: row " + std::to_string(p.height + 1));
        for (char c : row)
            p.colours.push_back(static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10));
    }
    if (p.width == 0)
        fail(std::string(path) + " is empty");
    return p;
}

// size x size pixels of 4 bytes (RGBA): the picture's average colour over
// each block, transparent above and below it.
std::vector<std::uint8_t> shrink(const Picture& p, int size)
{
    int block = p.width / size;
    if (block == 0 || p.width % size != 0 || p.height % block != 0 || p.height / block > size)
        fail("a picture of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
             " does not shrink to an icon " + std::to_string(size) + " wide");
    int rows = p.height / block, top = (size - rows) / 2;
    std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < block; ++dy)
                for (int dx = 0; dx < block; ++dx) {
                    gfx::Rgb c = gfx::standard_palette[p.colours[(y * block + dy) * p.width + x * block + dx]];
                    r += c.r, g += c.g, b += c.b;
                }
            int n = block * block;
            std::uint8_t* out = &icon[((top + y) * size + x) * 4];
            out[0] = static_cast<std::uint8_t>(r / n);
            out[1] = static_cast<std::uint8_t>(g / n);
            out[2] = static_cast<std::uint8_t>(b / n);
            out[3] = 255;
        }
    return icon;
}

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool write_rows(std::FILE* out, png_structp png, png_infop info, int size, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

void write_png(const char* path, std::vector<std::uint8_t>& icon, int size)
{
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        fail(std::string("cannot write ") + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        rows[y] = &icon[static_cast<std::size_t>(y) * size * 4];
    bool written = info != nullptr && write_rows(out, png, info, size, rows.data());
    png_destroy_write_struct(&png, &info);
    if (std::fclose(out) != 0 || !written)
        fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        fail("usage: icon_from_snapshot SNAPSHOT ICON SIZE");
    std::string_view size_text = argv[3];
    int size = 0;
    auto [end, error] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
    if (error != std::errc() || end != size_text.data() + size_text.size() || size <= 0)
        fail(std::string("the icon's size is not a whole number above 0: ") + argv[3]);
    Picture picture = read_snapshot(argv[1]);
    std::vector<std::uint8_t> icon = shrink(picture, size);
    write_png(argv[2], icon, size);
}
