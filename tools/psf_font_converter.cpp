// Build tool: turns a console font (PSF version 1, gzipped or not) into C++
// data: an 8 x 8 font into the bitmap font's printable ASCII glyphs, an
// 8 x 16 font into the text screen's font, every glyph with the Unicode
// characters of the font's table.
//
//   psf_font_converter bitmap|text FONT.psf[.gz] OUT.cpp
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/fonts.h"

namespace {

namespace bitmap = gfx::fonts::bitmap;
namespace text = gfx::fonts::text;
using gfx::fonts::first_char;
using gfx::fonts::last_char;

// gzopen reads a file that is not gzipped as it stands, so one path serves both kinds of input.
// gzread returns 0 at the end of the data and a negative number on an error; both end the loop,
// and the last value tells them apart.
std::vector<std::uint8_t> read_all(const char* path)
{
    gzFile in = gzopen(path, "rb");
    if (!in)
        throw std::runtime_error(std::string("cannot open ") + path);
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[4096];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    const bool failed = n < 0;
    // Closed before the throw below, as nothing else would release the handle.
    gzclose(in);
    if (failed)
        throw std::runtime_error(std::string("cannot read ") + path);
    return data;
}

struct Psf1 {
    int glyph_count;
    // Also the bytes a glyph takes: each row is one byte, eight pixels.
    int height;
    std::size_t glyph_offset;
    std::map<unsigned, int> glyph_of_code;  // from the unicode table; empty without one
};

// Checks that the data holds every glyph the header promises, which lets glyph_rows index it
// unchecked. The table follows the glyphs: with 256 of 16 rows it starts at 4 + 4096 = 4100.
Psf1 parse(const std::vector<std::uint8_t>& d)
{
    constexpr std::uint8_t magic0 = 0x36, magic1 = 0x04;
    constexpr std::uint8_t mode_512 = 0x01, mode_has_table = 0x02;
    if (d.size() < 4 || d[0] != magic0 || d[1] != magic1)
        throw std::runtime_error("not a version 1 PSF font");
    Psf1 f{(d[2] & mode_512) ? 512 : 256, d[3], 4, {}};
    const std::size_t table = f.glyph_offset + static_cast<std::size_t>(f.glyph_count * f.height);
    if (d.size() < table)
        throw std::runtime_error("font file too short for its glyphs");
    if (!(d[2] & mode_has_table))
        return f;
    // One entry per glyph: its code points, then optional sequences after
    // 0xFFFE (not single characters, skipped), ended by 0xFFFF.
    int glyph = 0;
    bool in_sequence = false;
    // A lone last byte is ignored, and so is anything after the last glyph's entry. A table that
    // ends early is no error here: the glyphs left over just get no characters.
    for (std::size_t i = table; i + 1 < d.size() && glyph < f.glyph_count; i += 2) {
        // Low byte first: 0x41 0x00 is 0x0041.
        const unsigned code = d[i] | (d[i + 1] << 8);
        if (code == 0xFFFF) {
            ++glyph;
            // Without this the next glyph's single characters would be skipped too.
            in_sequence = false;
        } else if (code == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            // emplace keeps the first entry: a character listed for glyphs 5 and 9 stays with 5.
            f.glyph_of_code.emplace(code, glyph);
        }
    }
    return f;
}

// Without table entries a character's code is its glyph number, so 'A' is glyph 65. With them, a
// character not listed becomes -1 and is refused by the range check.
int glyph_index(const Psf1& f, unsigned code)
{
    const auto it = f.glyph_of_code.find(code);
    const int glyph = f.glyph_of_code.empty() ? static_cast<int>(code)
                      : it == f.glyph_of_code.end() ? -1
                                                    : it->second;
    if (glyph < 0 || glyph >= f.glyph_count)
        throw std::runtime_error("the font has no glyph for character " + std::to_string(code));
    return glyph;
}

void require_height(const Psf1& f, int height)
{
    if (f.height != height)
        throw std::runtime_error("the font is " + std::to_string(f.height) + " rows high, not " +
                                 std::to_string(height));
}

// One glyph's rows as C++: "{{0x00, 0x18, ...}}".
std::string glyph_rows(const std::vector<std::uint8_t>& d, const Psf1& f, int glyph)
{
    // Glyph 65 of an 8-row font starts at 4 + 65 * 8 = 524.
    const std::size_t at = f.glyph_offset + static_cast<std::size_t>(glyph * f.height);
    std::string rows = "{{";
    for (int row = 0; row < f.height; ++row) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", d[at + static_cast<std::size_t>(row)]);
        rows += (row ? ", " : "") + std::string(hex);
    }
    return rows + "}}";
}

std::string bitmap_source(const std::vector<std::uint8_t>& d, const Psf1& f)
{
    require_height(f, bitmap::cell);
    std::ostringstream out;
    out << "namespace gfx::fonts::bitmap {\n\n"
        << "const std::array<Glyph, char_count> glyphs = {{\n";
    // Written in character order, so the glyph of c lands at index c - first_char.
    for (int c = first_char; c <= last_char; ++c)
        out << "    " << glyph_rows(d, f, glyph_index(f, static_cast<unsigned>(c))) << ",  // " << c << "\n";
    out << "}};\n\n}  // namespace gfx::fonts::bitmap\n";
    return out.str();
}

std::string text_source(const std::vector<std::uint8_t>& d, const Psf1& f)
{
    require_height(f, text::height);
    if (f.glyph_of_code.empty())
        throw std::runtime_error("the font has no table of its characters");
    // Called only for the exception: a font lacking a printable ASCII character or the replacement
    // is refused before anything is made.
    for (int c = first_char; c <= last_char; ++c)
        glyph_index(f, static_cast<unsigned>(c));
    glyph_index(f, text::replacement);
    std::ostringstream out;
    out << "namespace gfx::fonts::text {\n\nnamespace {\n\n"
        << "const Glyph glyph_data[] = {\n";
    // Every glyph in the font's own order, so that the glyph numbers in character_data index this
    // array directly.
    for (int g = 0; g < f.glyph_count; ++g)
        out << "    " << glyph_rows(d, f, g) << ",\n";
    out << "};\n\nconst Character character_data[] = {\n";
    // std::hex stays in force until undone; without std::dec glyph 65 would be written as 41.
    for (const auto& [code, glyph] : f.glyph_of_code)  // a map: in the order of the codes
        out << "    {0x" << std::hex << code << std::dec << ", " << glyph << "},\n";
    out << "};\n\n}  // namespace\n\n"
        << "const std::span<const Glyph> glyphs{glyph_data};\n"
        << "const std::span<const Character> characters{character_data};\n\n"
        << "}  // namespace gfx::fonts::text\n";
    return out.str();
}

void write(const char* out_path, const char* font_path, const std::string& source)
{
    std::ofstream file(out_path);
    file << "// Made at build time by psf_font_converter from " << font_path << ".\n"
         << "#include \"platform/base/fonts.h\"\n\n"
         << source;
    // A failed open leaves the stream in a failed state, so this check reports that as well.
    if (!file)
        throw std::runtime_error(std::string("cannot write ") + out_path);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view kind = argc == 4 ? argv[1] : "";
    if (kind != "bitmap" && kind != "text") {
        std::fprintf(stderr, "usage: psf_font_converter bitmap|text FONT.psf[.gz] OUT.cpp\n");
        return 2;
    }
    try {
        const auto data = read_all(argv[2]);
        const Psf1 font = parse(data);
        // All of it made before the file is written.
        write(argv[3], argv[2], kind == "bitmap" ? bitmap_source(data, font) : text_source(data, font));
    } catch (const std::exception& e) {
        // Names the font even when the output failed; the exception's text then gives the output
        // path.
        std::fprintf(stderr, "psf_font_converter: %s: %s\n", argv[2], e.what());
        return 1;
    }
    return 0;
}
