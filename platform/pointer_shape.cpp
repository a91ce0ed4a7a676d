// The picture a display shows: the screen's colour numbers with the pointer
// drawn over them by its masks, colour 0 standing for the background colour.
#include "platform/pointer_shape.h"

#include "platform/palette.h"

namespace platform {
namespace {

constexpr int pointer_side = 16;

bool mask_bit(std::uint16_t row_word, int column) { return (row_word >> (15 - column)) & 1u; }

// Each mask bit acts on all four bits of the colour number.
int masked(int colour, bool screen_bit, bool cursor_bit)
{
    return (colour & (screen_bit ? 0xF : 0)) ^ (cursor_bit ? 0xF : 0);
}

}  // namespace

std::vector<std::uint8_t> pixels_with_pointer(const gfx::Screen& screen, const PointerOverlay& pointer)
{
    std::vector<std::uint8_t> shown = screen.pixels();
    if (!pointer.visible)
        return shown;
    const int width = screen.size().width;
    const PointerShape& shape = pointer.shape;
    gfx::Point corner{pointer.position.x - shape.hot_spot.x, pointer.position.y - shape.hot_spot.y};
    gfx::Rect drawn =
        gfx::Rect{corner.x, corner.y, corner.x + pointer_side - 1, corner.y + pointer_side - 1}.intersected(
            screen.bounds());
    for (int y = drawn.top; y <= drawn.bottom; ++y) {
        for (int x = drawn.left; x <= drawn.right; ++x) {
            int row = y - corner.y;
            int column = x - corner.x;
            std::uint8_t& pixel = shown[static_cast<std::size_t>(y * width + x)];
            pixel = static_cast<std::uint8_t>(
                masked(pixel, mask_bit(shape.screen_mask[row], column), mask_bit(shape.cursor_mask[row], column)));
        }
    }
    return shown;
}

std::vector<std::uint8_t> shown_pixels(const gfx::Screen& screen, int background,
                                       const PointerOverlay& pointer, bool with_pointer)
{
    std::vector<std::uint8_t> shown = with_pointer ? pixels_with_pointer(screen, pointer) : screen.pixels();
    for (std::uint8_t& pixel : shown)
        pixel = static_cast<std::uint8_t>(gfx::shown_colour(pixel, background));
    return shown;
}

}  // namespace platform
