// Build tool: turns a Hershey font in James Hurt's .jhf format into the
// stroked font's C++ data, laid out at a fixed pitch.
//
//   hershey_font_converter FONT.jhf OUT.cpp
//
// A .jhf glyph is a 5-character number, a 3-character vertex count and that
// many pairs of letters (which may run on over several lines), each letter
// an offset from 'R'. The first pair is the glyph's left and right bounds;
// " R" lifts the pen. y grows downwards. Glyphs come in ASCII order from 32.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/fonts.h"

namespace {

namespace stroked = gfx::fonts::stroked;
using gfx::fonts::char_count;
using gfx::fonts::first_char;

struct Vertex {
    int x;
    int y;
    bool pen_down;
};
using HersheyGlyph = std::vector<Vertex>;

std::vector<HersheyGlyph> parse(const std::string& text)
{
    std::vector<HersheyGlyph> glyphs;
    std::size_t i = 0;
    const auto skip_line_ends = [&] {
        while (i < text.size() && (text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    for (skip_line_ends(); i < text.size(); skip_line_ends()) {
        if (i + 8 > text.size())
            throw std::runtime_error("glyph " + std::to_string(glyphs.size()) + " is cut short");
        const int count = std::atoi(text.substr(i + 5, 3).c_str());
        i += 8;
        std::string pairs;
        while (pairs.size() < 2u * static_cast<unsigned>(count) && i < text.size()) {
            if (text[i] != '\n' && text[i] != '\r')
                pairs += text[i];
            ++i;
        }
        if (count < 1 || pairs.size() != 2u * static_cast<unsigned>(count))
            throw std::runtime_error("glyph " + std::to_string(glyphs.size()) + " has too few vertices");
        HersheyGlyph g;
        bool pen_down = false;
        for (std::size_t k = 2; k < pairs.size(); k += 2) {  // pair 0: the bounds, not needed
            if (pairs[k] == ' ' && pairs[k + 1] == 'R') {
                pen_down = false;
                continue;
            }
            g.push_back({pairs[k] - 'R', pairs[k + 1] - 'R', pen_down});
            pen_down = true;
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// How Hershey units map onto the font's fine steps: the capitals of 'H' span
// cap_height above the baseline, and the widest glyph, centred on its own
// origin, fits the pitch.
struct Layout {
    int baseline;  // Hershey y of the capitals' bottom
    int cap;       // Hershey height of the capitals
    int x_step;    // fine steps a Hershey unit across

    int x(int hx) const { return stroked::pitch / 2 + hx * x_step; }
    int y(int hy) const
    {
        const int num = (hy - baseline) * stroked::cap_height;
        return (num + (num < 0 ? -cap : cap) / 2) / cap;  // rounded to the nearest step
    }
};

Layout layout_of(const std::vector<HersheyGlyph>& glyphs)
{
    const HersheyGlyph& h = glyphs.at('H' - first_char);
    int top = 0, bottom = 0, reach = 1;
    for (const Vertex& v : h) {
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    for (int c = 0; c < char_count; ++c)
        for (const Vertex& v : glyphs[static_cast<std::size_t>(c)])
            reach = std::max(reach, std::abs(v.x));
    if (bottom <= top)
        throw std::runtime_error("the glyph of 'H' has no height");
    return {bottom, bottom - top, stroked::pitch / (2 * reach)};
}

void write(const char* out_path, const char* font_path, const std::vector<HersheyGlyph>& glyphs, Layout l)
{
    std::ostringstream table, points;
    int first = 0;
    for (int c = 0; c < char_count; ++c) {
        const HersheyGlyph& g = glyphs[static_cast<std::size_t>(c)];
        table << "    {" << first << ", " << g.size() << "},  // " << c + first_char << "\n";
        for (const Vertex& v : g)
            points << "    {" << l.x(v.x) << ", " << l.y(v.y) << ", " << (v.pen_down ? "true" : "false") << "},\n";
        first += static_cast<int>(g.size());
    }
    if (first == 0)
        throw std::runtime_error("the font has no strokes");
    std::ofstream out(out_path);
    out << "// Made at build time by hershey_font_converter from " << font_path << ".\n"
        << "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working\n"
        << "// at the U. S. National Bureau of Standards. The format of the font data in\n"
        << "// this distribution was originally created by James Hurt, Cognition, Inc.\n"
        << "#include \"platform/base/fonts.h\"\n\n"
        << "namespace gfx::fonts::stroked {\n\n"
        << "const std::array<Glyph, char_count> glyphs = {{\n"
        << table.str() << "}};\n\n"
        << "const Point points[] = {\n"
        << points.str() << "};\n\n"
        << "}  // namespace gfx::fonts::stroked\n";
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + out_path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hershey_font_converter FONT.jhf OUT.cpp\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error("cannot open the file");
        std::ostringstream text;
        text << in.rdbuf();
        const auto glyphs = parse(text.str());
        if (glyphs.size() < static_cast<std::size_t>(char_count))
            throw std::runtime_error("only " + std::to_string(glyphs.size()) + " glyphs, not " +
                                     std::to_string(char_count));
        write(argv[2], argv[1], glyphs, layout_of(glyphs));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hershey_font_converter: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
