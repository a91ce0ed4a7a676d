// A graphics pointer image as the mouse driver keeps it, and the picture
// that a display shows: the screen with the pointer drawn over it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/graphics/screen.h"

namespace platform {

struct PointerShape {
    // Row r's word; bit 15 is column 0.
    std::array<std::uint16_t, 16> screen_mask{};
    std::array<std::uint16_t, 16> cursor_mask{};
    gfx::Point hot_spot{};
    friend bool operator==(const PointerShape&, const PointerShape&) = default;
};

// What the mouse driver shows over the screen.
struct PointerOverlay {
    bool visible = false;
    gfx::Point position{};    // of the hot spot
    PointerShape shape{};
    std::uint64_t generation = 0;  // grows with every change of the above
};

// The screen rows (first, last) that the pointer covers; none (first > last) when hidden.
std::pair<int, int> pointer_rows(const PointerOverlay& pointer, gfx::Size screen);

// Draws the pointer by its masks into `row`, screen row y's colour numbers,
// where it covers that row.
void draw_pointer_row(const PointerOverlay& pointer, int y, std::span<std::uint8_t> row);

// The screen's colour numbers row by row, with the pointer drawn in by its
// masks when it is visible.
std::vector<std::uint8_t> pixels_with_pointer(const gfx::Screen& screen, const PointerOverlay& pointer);

// The colour numbers as shown, row by row: colour 0 as the background
// colour, and the pointer drawn in by its masks when `with_pointer` and it is visible.
std::vector<std::uint8_t> shown_pixels(const gfx::Screen& screen, int background,
                                       const PointerOverlay& pointer, bool with_pointer);

}  // namespace platform
