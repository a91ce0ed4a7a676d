#include "platform/graphics/text_masks.h"

#include <algorithm>
#include <vector>

#include "platform/base/fonts.h"
#include "platform/graphics/graphics_library.h"
#include "platform/graphics/raster.h"

namespace platform {
namespace {

using gfx::Point;

constexpr int left_text = DrawingSettings::left_text, right_text = DrawingSettings::right_text;
constexpr int bottom_text = DrawingSettings::bottom_text, top_text = DrawingSettings::top_text;

// Typing makes a new string at every key; past this many kept strings the
// kept ones are forgotten and worked out again as they are drawn.
constexpr std::size_t most_kept = 512;

// num / den rounded to the nearest whole number, halves upwards; den > 0.
int rounded_div(long long num, long long den)
{
    long long twice = 2 * num + den;
    long long q = twice / (2 * den);
    if (twice % (2 * den) != 0 && twice < 0)
        --q;
    return static_cast<int>(q);
}

// Where text of this box size starts, relative to the point, by the justification.
int box_start(int at, int extent, int justification, int start_value, int end_value)
{
    if (justification == start_value)
        return at;
    if (justification == end_value)
        return at - extent + 1;
    return at - extent / 2;
}

// The pixels of bitmap text at (0, 0): every glyph pixel an n x n block.
std::vector<Point> bitmap_pixels(const TextStyle& style, std::string_view text)
{
    namespace bitmap = gfx::fonts::bitmap;
    const int n = style.char_size;
    const int cell = bitmap::cell * n;
    const int left = box_start(0, cell * static_cast<int>(text.size()), style.horizontal, left_text, right_text);
    const int top = box_start(0, cell, style.vertical, top_text, bottom_text);
    std::vector<Point> pixels;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bitmap::Glyph* g = bitmap::glyph(static_cast<unsigned char>(text[i]));
        if (!g)
            continue;
        const int x0 = left + static_cast<int>(i) * cell;
        for (int row = 0; row < bitmap::cell; ++row)
            for (int col = 0; col < bitmap::cell; ++col)
                if ((*g)[static_cast<std::size_t>(row)] & (0x80 >> col))
                    for (int y = top + row * n; y < top + (row + 1) * n; ++y)
                        for (int x = x0 + col * n; x < x0 + (col + 1) * n; ++x)
                            pixels.push_back({x, y});
    }
    return pixels;
}

// The pixels of stroked text at (0, 0): its strokes as lines.
std::vector<Point> stroked_pixels(const TextStyle& style, std::string_view text)
{
    namespace stroked = gfx::fonts::stroked;
    const bool user = style.char_size == 0;
    const long long mx = user ? style.mult_x : style.char_size, dx = user ? style.div_x : 1;
    const long long my = user ? style.mult_y : style.char_size, dy = user ? style.div_y : 1;
    // The text's box runs across the characters' pitches and down from the
    // capitals' tops to the baseline; descenders hang below it.
    const long long width = static_cast<long long>(stroked::pitch) * static_cast<long long>(text.size());
    const long long anchor_x = style.horizontal == left_text    ? 0
                               : style.horizontal == right_text ? width
                                                                : width / 2;
    const long long anchor_y = style.vertical == bottom_text ? 0
                               : style.vertical == top_text  ? -stroked::cap_height
                                                             : -stroked::cap_height / 2;
    const auto to_screen = [&](long long fx, long long fy) {
        return Point{rounded_div((fx - anchor_x) * mx, dx * stroked::fine),
                     rounded_div((fy - anchor_y) * my, dy * stroked::fine)};
    };
    std::vector<Point> pixels;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long long origin = static_cast<long long>(i) * stroked::pitch;
        Point pen{};
        for (const stroked::Point& p : stroked::strokes(static_cast<unsigned char>(text[i]))) {
            const Point next = to_screen(origin + p.x, p.y);
            if (p.pen_down)
                gfx::for_each_line_point(pen, next, [&](Point q) { pixels.push_back(q); });
            pen = next;
        }
    }
    return pixels;
}

}  // namespace

const gfx::Mask& TextMasks::of(const TextStyle& style, std::string_view text)
{
    const KeyView key{style, text};
    if (auto it = kept_.find(key); it != kept_.end())
        return it->second;
    if (kept_.size() >= most_kept)
        kept_.clear();
    auto pixels = style.font == 0 ? bitmap_pixels(style, text) : stroked_pixels(style, text);
    return kept_.emplace(Key{style, std::string(text)}, gfx::Mask(std::move(pixels))).first->second;
}

}  // namespace platform
