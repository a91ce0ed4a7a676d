#include "tests/support/text_screen_snapshot.h"

#include "platform/base/fonts.h"

namespace test_support {
namespace {

namespace font = gfx::fonts::text;

constexpr int columns = 80, rows = 25;
// The cursor is a bar over a cell's two lowest rows; the rows above it tell
// every glyph of printable ASCII from the others.
constexpr int cursor_top = 14;

using Lit = std::function<bool(int x, int y)>;

// A glyph row's bits, as its pixels show them (any colour on black).
unsigned ink(const Lit& lit, int x, int y)
{
    unsigned bits = 0;
    for (int i = 0; i < font::width; ++i)
        if (lit(x + i, y))
            bits |= 0x80u >> i;
    return bits;
}

char character_at(const Lit& lit, int left, int top)
{
    for (int c = ' '; c <= '~'; ++c) {
        const font::Glyph& glyph = font::glyph(static_cast<char32_t>(c));
        bool same = true;
        for (int y = 0; y < cursor_top && same; ++y)
            same = ink(lit, left, top + y) == glyph[y];
        if (same)
            return static_cast<char>(c);
    }
    return '?';
}

}  // namespace

TextScreenSnapshot::TextScreenSnapshot(int width, int height, const Lit& lit)
{
    if (width != columns * font::width || height != rows * font::height)
        return;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < columns; ++c) {
            const int left = c * font::width, top = r * font::height;
            line += character_at(lit, left, top);
            if (ink(lit, left, top + cursor_top) == 0xFF && ink(lit, left, top + cursor_top + 1) == 0xFF)
                cursor_ = Place{r, c};
        }
        rows_.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
}

std::string TextScreenSnapshot::row(int r) const
{
    return r >= 0 && r < static_cast<int>(rows_.size()) ? rows_[r] : std::string();
}

std::string TextScreenSnapshot::text() const
{
    std::string all;
    for (const std::string& line : rows_)
        all += line + "\n";
    return all;
}

}  // namespace test_support
