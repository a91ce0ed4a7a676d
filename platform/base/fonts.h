// The glyphs of the graphics library's two fonts and of the text screen.
// Their data is converted at build time from font files of the host's
// packages (tools/): the 8 x 8 bitmap font and the 8 x 16 text font from
// console fonts, the small stroked font from the Hershey simplex font.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace gfx::fonts {

// Both fonts have glyphs for printable ASCII; any other character is blank.
inline constexpr int first_char = 32;
inline constexpr int last_char = 126;
inline constexpr int char_count = last_char - first_char + 1;

constexpr bool has_glyph(unsigned char c) { return c >= first_char && c <= last_char; }

// Font 0: 8 x 8 pixels a character. Row 0 is the top; bit 7 is the left column.
namespace bitmap {

inline constexpr int cell = 8;
using Glyph = std::array<std::uint8_t, cell>;

extern const std::array<Glyph, char_count> glyphs;

// The glyph of c, or null for a blank.
inline const Glyph* glyph(unsigned char c) { return has_glyph(c) ? &glyphs[c - first_char] : nullptr; }

}  // namespace bitmap

// Font 2: strokes in fine steps, `fine` steps to a unit, one unit being one
// pixel at magnification 1. Every character takes `pitch` across, and its
// capitals reach `cap_height` above the baseline.
namespace stroked {

inline constexpr int fine = 12;
inline constexpr int pitch = 6 * fine;
inline constexpr int cap_height = 7 * fine;

// x from the left of the character's cell; y downwards from the baseline,
// so the capitals' tops are at -cap_height.
struct Point {
    std::int16_t x;
    std::int16_t y;
    bool pen_down;  // false: this point starts a new stroke
};

struct Glyph {
    std::uint16_t first;  // into points
    std::uint16_t count;
};

extern const std::array<Glyph, char_count> glyphs;
extern const Point points[];

inline std::span<const Point> strokes(unsigned char c)
{
    if (!has_glyph(c))
        return {};
    const Glyph& g = glyphs[c - first_char];
    return {points + g.first, g.count};
}

}  // namespace stroked

// The text screen's font: 8 x 16 pixels a character, every glyph of the
// console font, found by the Unicode characters that its table gives them.
// Row 0 is the top; bit 7 is the left column.
namespace text {

inline constexpr int width = 8;
inline constexpr int height = 16;
using Glyph = std::array<std::uint8_t, height>;

struct Character {
    char32_t code;
    std::uint16_t glyph;  // into glyphs
};

extern const std::span<const Glyph> glyphs;
extern const std::span<const Character> characters;  // in the order of their codes

// Shown for a character that the font lacks.
inline constexpr char32_t replacement = 0xFFFD;

// The glyph of c, or null when the font has none.
inline const Glyph* find_glyph(char32_t c)
{
    const auto at = std::lower_bound(characters.begin(), characters.end(), c,
                                     [](const Character& e, char32_t code) { return e.code < code; });
    return at != characters.end() && at->code == c ? &glyphs[at->glyph] : nullptr;
}

// The glyph that shows c: its own, or the replacement character's (which
// the build makes sure the font has).
inline const Glyph& glyph(char32_t c)
{
    const Glyph* g = find_glyph(c);
    return g ? *g : *find_glyph(replacement);
}

}  // namespace text

}  // namespace gfx::fonts
