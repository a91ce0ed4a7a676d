/*
 * Checks three fonts: a bitmap font with 8 rows to a glyph, a stroked font made of pen movements,
 * and a text font looked up by Unicode character. For each, one group of tests asks which codes
 * have a glyph and another whether a glyph sits under the right code, judged by shapes that are
 * hard to mistake. Helpers reduce a glyph to something easy to compare: a string with one mark per
 * row, or the box around its strokes. In the stroked font y grows downwards from a baseline at 0,
 * so heights above it are negative.
 */
#include "platform/base/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

namespace bitmap = gfx::fonts::bitmap;
namespace stroked = gfx::fonts::stroked;

// Labels a failure with the character and its code, such as 'A' (65).
std::string name(int c) { return "'" + std::string(1, static_cast<char>(c)) + "' (" + std::to_string(c) + ")"; }

TEST(BitmapFont, EveryPrintableCharacterButTheBlankHasInk)
{
    for (int c = gfx::fonts::first_char; c <= gfx::fonts::last_char; ++c) {
        SCOPED_TRACE(name(c));
        const bitmap::Glyph* g = bitmap::glyph(static_cast<unsigned char>(c));
        ASSERT_NE(g, nullptr);
        const bool ink = std::any_of(g->begin(), g->end(), [](std::uint8_t row) { return row != 0; });
        EXPECT_EQ(ink, c != ' ');
    }
    // 31 and 127 are the neighbours of the printable ASCII range, so a bound that is off by one
    // shows here.
    for (int c : {0, 31, 127, 200, 255}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(bitmap::glyph(static_cast<unsigned char>(c)), nullptr);
    }
}

TEST(BitmapFont, GlyphsSitWhereTheirCharactersAre)
{
    // Characters whose shape pins them down: a glyph taken from the wrong
    // place in the console font would not have it.
    const auto rows_with_ink = [](unsigned char c) {
        std::string rows;
        // The pointer is used unchecked, so this may only be given characters that have a glyph.
        for (std::uint8_t row : *bitmap::glyph(c))
            rows += row ? '#' : '.';
        return rows;
    };
    // The top row comes first: the hyphen has ink in row 3 alone, the underscore in row 7.
    EXPECT_EQ(rows_with_ink('-'), "...#....");
    EXPECT_EQ(rows_with_ink('_'), ".......#");
    EXPECT_EQ(rows_with_ink('|'), "#######.");
    EXPECT_EQ((*bitmap::glyph('_'))[7], 0xff) << "the underscore spans the cell";
    EXPECT_NE(*bitmap::glyph('A'), *bitmap::glyph('B'));
}

// The box starts inside out, so the first point sets all four sides. A glyph without strokes keeps
// left greater than right.
struct Extent {
    int left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
};

// Points reached with the pen up count too, so the box can be larger than the ink.
Extent extent(unsigned char c)
{
    Extent e;
    for (const stroked::Point& p : stroked::strokes(c)) {
        e.left = std::min<int>(e.left, p.x);
        e.right = std::max<int>(e.right, p.x);
        e.top = std::min<int>(e.top, p.y);
        e.bottom = std::max<int>(e.bottom, p.y);
    }
    return e;
}

TEST(StrokedFont, EveryGlyphKeepsWithinItsPitch)
{
    for (int c = gfx::fonts::first_char; c <= gfx::fonts::last_char; ++c) {
        SCOPED_TRACE(name(c));
        const auto strokes = stroked::strokes(static_cast<unsigned char>(c));
        EXPECT_EQ(strokes.empty(), c == ' ');
        // The blank has no first point to look at, and its box would still be inside out.
        if (strokes.empty())
            continue;
        EXPECT_FALSE(strokes.front().pen_down) << "a glyph starts with the pen up";
        const Extent e = extent(static_cast<unsigned char>(c));
        EXPECT_GE(e.left, 0);
        EXPECT_LE(e.right, stroked::pitch);
    }
    EXPECT_TRUE(stroked::strokes(0).empty());
    EXPECT_TRUE(stroked::strokes(127).empty());
    EXPECT_TRUE(stroked::strokes(233).empty());
}

TEST(StrokedFont, CapitalsStandOnTheBaselineAndReachTheCapHeight)
{
    for (unsigned char c : {'H', 'E', 'M', 'Z'}) {
        SCOPED_TRACE(name(c));
        const Extent e = extent(c);
        EXPECT_EQ(e.top, -stroked::cap_height);
        EXPECT_EQ(e.bottom, 0);
    }
    const Extent h = extent('H');
    // Equal margins add up to this: with left at m, right is pitch - m.
    EXPECT_EQ(h.left + h.right, stroked::pitch) << "centred in its cell";
}

TEST(StrokedFont, GlyphsSitWhereTheirCharactersAre)
{
    const Extent minus = extent('-'), underscore = extent('_'), bar = extent('|'), g = extent('g');
    EXPECT_EQ(minus.top, minus.bottom) << "a flat stroke";
    EXPECT_LT(minus.top, 0);
    EXPECT_GT(minus.top, -stroked::cap_height);
    EXPECT_EQ(underscore.top, underscore.bottom);
    EXPECT_GT(underscore.top, 0) << "below the baseline";
    EXPECT_EQ(bar.left, bar.right);
    EXPECT_LT(bar.top, -stroked::cap_height);
    EXPECT_GT(bar.bottom, 0);
    EXPECT_GT(g.bottom, 0) << "a descender";
    EXPECT_GT(g.top, -stroked::cap_height) << "a small letter";
}

namespace text = gfx::fonts::text;

// The rows of a glyph that hold ink, '#' for a row with ink and '.' without.
std::string rows_with_ink(const text::Glyph& g)
{
    std::string rows;
    for (std::uint8_t row : g)
        rows += row ? '#' : '.';
    return rows;
}

TEST(TextFont, HasEveryPrintableAsciiCharacterAndTheBlankIsEmpty)
{
    for (int c = gfx::fonts::first_char; c <= gfx::fonts::last_char; ++c) {
        SCOPED_TRACE(name(c));
        const text::Glyph* g = text::find_glyph(static_cast<char32_t>(c));
        ASSERT_NE(g, nullptr);
        // One comparison serves both ways: the blank must have no ink, and the others must have
        // some.
        EXPECT_EQ(rows_with_ink(*g) == std::string(text::height, '.'), c == ' ');
    }
}

TEST(TextFont, GlyphsSitWhereTheirCharactersAre)
{
    EXPECT_EQ(rows_with_ink(text::glyph('_')), ".............#..") << "the underscore low in the cell";
    EXPECT_EQ(text::glyph('_')[13], 0xff) << "and across it";
    text::Glyph full_block;
    full_block.fill(0xff);
    EXPECT_EQ(text::glyph(U'\u2588'), full_block) << "the full block fills the cell";
    EXPECT_NE(text::glyph('A'), text::glyph('B'));
    EXPECT_NE(text::glyph(U'\u00e9'), text::glyph('e')) << "Latin-1 letters have glyphs of their own";
    // glyph() gives the replacement for a character the font lacks, so only a difference from it
    // proves that the line is there.
    EXPECT_NE(text::glyph(U'\u2500'), text::glyph(text::replacement)) << "so do the box-drawing lines";
}

TEST(TextFont, CharactersTheFontLacksShowTheReplacementCharacter)
{
    const text::Glyph* replacement = text::find_glyph(text::replacement);
    ASSERT_NE(replacement, nullptr);
    // The last value is one past U+10FFFF, the end of Unicode.
    for (char32_t c : {U'\u4e2d', U'\U0001f600', char32_t{0}, char32_t{0x110000}}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(text::find_glyph(c), nullptr);
        // Addresses are compared, so an equal copy would not do.
        EXPECT_EQ(&text::glyph(c), replacement);
    }
}

TEST(TextFont, ItsTableIsInTheOrderOfTheCodesAndNamesRealGlyphs)
{
    ASSERT_FALSE(text::characters.empty());
    for (std::size_t i = 0; i < text::characters.size(); ++i) {
        EXPECT_LT(text::characters[i].glyph, text::glyphs.size());
        if (i > 0) {
            // The strict order also rules out a code listed twice.
            EXPECT_LT(text::characters[i - 1].code, text::characters[i].code);
        }
    }
}

}  // namespace
