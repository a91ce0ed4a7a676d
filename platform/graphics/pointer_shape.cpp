// The picture a display shows: the screen's colour numbers with the pointer
// drawn over them by its masks, colour 0 standing for the background colour.
#include "platform/graphics/pointer_shape.h"

#include <algorithm>

#include "platform/base/palette.h"

namespace platform {
namespace {

// Matches the 16 words of each mask and the 16 bits of each word, so clipping to this side keeps
// mask indexes in range.
constexpr int pointer_side = 16;

// Needs a column from 0 to 15; column 3, for instance, shifts bit 12 down to bit 0.
bool mask_bit(std::uint16_t row_word, int column) { return (row_word >> (15 - column)) & 1u; }

// Each mask bit acts on all four bits of the colour number.
int masked(int colour, bool screen_bit, bool cursor_bit)
{
    // The AND comes before the exclusive-or: screen and cursor bits 0,0 give 0; 0,1 give 15; 1,0
    // keep the colour; 1,1 invert it, turning 5 into 10.
    return (colour & (screen_bit ? 0xF : 0)) ^ (cursor_bit ? 0xF : 0);
}

// The pointer's top left corner on the screen.
gfx::Point pointer_corner(const PointerOverlay& pointer)
{
    return {pointer.position.x - pointer.shape.hot_spot.x, pointer.position.y - pointer.shape.hot_spot.y};
}

}  // namespace

std::pair<int, int> pointer_rows(const PointerOverlay& pointer, gfx::Size screen)
{
    if (!pointer.visible)
        return {0, -1};
    const int top = pointer_corner(pointer).y;
    // A pointer wholly off the top or bottom yields an empty range: top -20 gives (0, -5), so
    // callers' loops do not run.
    return {std::max(top, 0), std::min(top + pointer_side - 1, screen.height - 1)};
}

void draw_pointer_row(const PointerOverlay& pointer, int y, std::span<std::uint8_t> row)
{
    const gfx::Point corner = pointer_corner(pointer);
    const int mask_row = y - corner.y;
    // This must precede the mask lookups below, which mask_row indexes directly.
    if (!pointer.visible || mask_row < 0 || mask_row >= pointer_side)
        return;
    const PointerShape& shape = pointer.shape;
    // With the corner at x -3, drawing starts at pixel 0 with mask column 3, so the cut-off
    // columns are skipped rather than shifted.
    const int left = std::max(corner.x, 0);
    const int right = std::min(corner.x + pointer_side - 1, static_cast<int>(row.size()) - 1);
    for (int x = left; x <= right; ++x) {
        const int column = x - corner.x;
        std::uint8_t& pixel = row[static_cast<std::size_t>(x)];
        pixel = static_cast<std::uint8_t>(masked(pixel, mask_bit(shape.screen_mask[mask_row], column),
                                                 mask_bit(shape.cursor_mask[mask_row], column)));
    }
}

std::vector<std::uint8_t> pixels_with_pointer(const gfx::Screen& screen, const PointerOverlay& pointer)
{
    std::vector<std::uint8_t> shown = screen.pixels();
    const std::size_t width = static_cast<std::size_t>(screen.size().width);
    const auto [first, last] = pointer_rows(pointer, screen.size());
    for (int y = first; y <= last; ++y)
        draw_pointer_row(pointer, y, std::span(shown).subspan(static_cast<std::size_t>(y) * width, width));
    return shown;
}

std::vector<std::uint8_t> shown_pixels(const gfx::Screen& screen, int background,
                                       const PointerOverlay& pointer, bool with_pointer)
{
    std::vector<std::uint8_t> shown = with_pointer ? pixels_with_pointer(screen, pointer) : screen.pixels();
    // The background replaces colour 0 only after the masks have acted on the original numbers, so
    // pixels that the pointer turns to 0 also take the background colour.
    for (std::uint8_t& pixel : shown)
        pixel = static_cast<std::uint8_t>(gfx::shown_colour(pixel, background));
    return shown;
}

}  // namespace platform
