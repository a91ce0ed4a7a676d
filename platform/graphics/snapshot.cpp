/*
 * Checks the pixel count against the size, opens the file and passes it to one of two writers,
 * chosen by the path's ending. Both return nothing on success and a reason on failure. The PNG
 * writer owns the memory libpng works on and leaves the calls that may jump to a helper. Closing
 * comes last, because buffered bytes may reach the disk only then.
 */
#include "platform/graphics/snapshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/palette.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string system_message() { return std::strerror(errno); }

// Closes the file, reporting a failed flush (a full disk) as a failure.
std::optional<std::string> finish(File file)
{
    // release gives up ownership before fclose, so FileCloser cannot close the file twice; after
    // an earlier write error the unique_ptr closes it.
    if (std::ferror(file.get()) != 0 || std::fclose(file.release()) != 0)
        return system_message();
    return std::nullopt;
}

std::optional<std::string> write_text(std::FILE* out, gfx::Size size,
                                      std::span<const std::uint8_t> shown)
{
    constexpr char digits[] = "0123456789abcdef";
    // The extra last character stays a newline, since the loop overwrites only the first
    // size.width; a width of 3 writes 4 bytes.
    std::string row(static_cast<std::size_t>(size.width) + 1, '\n');
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            row[x] = digits[shown[y * size.width + x] & 15];
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size())
            return system_message();
    }
    return std::nullopt;
}

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool write_png_rows(std::FILE* out, png_structp png, png_infop info, gfx::Size size,
                    const png_color* palette, png_bytep* rows)
{
    // An error in a libpng call below returns here with a nonzero value, so the caller still
    // destroys the structs and frees its vectors.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width),
                 static_cast<png_uint_32>(size.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::optional<std::string> write_png(std::FILE* out, gfx::Size size,
                                     std::span<const std::uint8_t> shown)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {gfx::standard_palette[i].r, gfx::standard_palette[i].g,
                      gfx::standard_palette[i].b};
    // A copy, because shown is read-only and libpng takes mutable row pointers; the mask keeps
    // each index within the 16 palette entries.
    std::vector<std::uint8_t> pixels(shown.begin(), shown.end());
    for (auto& p : pixels)
        p &= 15;
    std::vector<png_bytep> rows(static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
        rows[y] = pixels.data() + y * size.width;
    bool ok = write_png_rows(out, png, info, size, palette, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok)
        return "the PNG could not be written";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> write_snapshot(const std::filesystem::path& path, gfx::Size size,
                                          std::span<const std::uint8_t> shown)
{
    // The signs are tested first: a negative size cast to size_t would become huge.
    if (size.width <= 0 || size.height <= 0 ||
        shown.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
        return "the picture does not match its size";
    File out(std::fopen(path.c_str(), "wb"));
    if (!out)
        return system_message();
    // The match is case-sensitive, so a name ending in .PNG gets the text dump.
    auto error = path.native().ends_with(".png") ? write_png(out.get(), size, shown)
                                                   : write_text(out.get(), size, shown);
    if (error)
        return error;
    return finish(std::move(out));
}

}  // namespace platform
