/*
 * Turns terminal cells into rows of colour numbers. Drawing the whole screen is an update with
 * everything damaged, so both take the same path: moved rows are copied, then each row's damaged
 * columns are drawn, then the cursor goes on top. The order matters, because the copies need the
 * old pixels and the damage is given in positions after the moves. Glyph rows become pixels eight
 * at a time through a table of masks built at compile time.
 */
#include "platform/text/text_picture.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/constants.h"
#include "platform/base/fonts.h"

namespace platform {
namespace {

namespace font = gfx::fonts::text;

static_assert(font::width == 8, "a glyph's row is one byte, its pixels eight bytes");

// For each byte of a glyph's row, its eight pixels as stored: 0xff where ink is.
constexpr std::array<std::uint64_t, 256> ink_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned ink = 0; ink < 256; ++ink) {
        std::array<std::uint8_t, font::width> pixels{};
        // The highest bit is the leftmost pixel: 0x81 sets the first and the last of the eight.
        for (int x = 0; x < font::width; ++x)
            pixels[static_cast<std::size_t>(x)] = (ink & (0x80u >> x)) ? 0xff : 0;
        // The bytes keep their order in memory, so copying the number out puts the leftmost pixel
        // first on a machine of either byte order.
        masks[ink] = std::bit_cast<std::uint64_t>(pixels);
    }
    return masks;
}();

// Eight pixels of one colour.
constexpr std::uint64_t eight(std::uint8_t colour) { return colour * std::uint64_t{0x0101010101010101}; }

// Looks each cell up once, then builds one row of pixels at a time across all the columns, as the
// screen takes them. Both ends of columns are included, and they must lie within the screen, whose
// width sizes the arrays here.
void draw_cells(const TextTerminal& terminal, int row, TextDamage::Columns columns, gfx::Screen& screen)
{
    struct Shown {
        const font::Glyph* glyph;
        std::uint64_t foreground, background;
        bool underline;
    };
    std::array<Shown, text_cells.width> cells;
    const int count = columns.right - columns.left + 1;
    for (int i = 0; i < count; ++i) {
        const TextCell cell = terminal.cell(row, columns.left + i);
        cells[static_cast<std::size_t>(i)] = {&font::glyph(cell.character), eight(cell.foreground),
                                              eight(cell.background), cell.underline};
    }
    std::array<std::uint8_t, text_cells.width * font::width> span;
    for (int y = 0; y < font::height; ++y) {
        std::uint8_t* out = span.data();
        for (int i = 0; i < count; ++i, out += font::width) {
            const Shown& cell = cells[static_cast<std::size_t>(i)];
            // On the underline's row the full mask replaces the glyph's byte, so the line runs
            // unbroken across the cell.
            const std::uint64_t ink = ink_masks[cell.underline && y == text_underline_row ? 0xFFu : (*cell.glyph)[y]];
            // Each byte of the mask picks one pixel's colour: foreground 7, background 1 and a
            // glyph byte of 0x81 give 7, 1, 1, 1, 1, 1, 1, 7.
            const std::uint64_t pixels = (cell.foreground & ink) | (cell.background & ~ink);
            std::memcpy(out, &pixels, sizeof pixels);
        }
        screen.write_row({columns.left * font::width, row * font::height + y},
                         std::span(span.data(), static_cast<std::size_t>(count * font::width)));
    }
}

}  // namespace

void draw_text_screen(const TextTerminal& terminal, gfx::Screen& screen)
{
    update_text_screen(terminal, TextDamage::everything(), screen);
}

void update_text_screen(const TextTerminal& terminal, const TextDamage& damage, gfx::Screen& screen)
{
    // Moves are copied in the order they are listed, since a later one may take rows that an
    // earlier one put there.
    for (const TextDamage::Move& move : damage.moves)
        screen.copy_rows(move.top * font::height, (move.bottom + 1) * font::height - 1, move.to * font::height);
    for (int row = 0; row < text_cells.height; ++row)
        if (const TextDamage::Columns columns = damage.cells[static_cast<std::size_t>(row)]; !columns.empty())
            draw_cells(terminal, row, columns, screen);
    // The cursor is drawn over its cell whenever that cell is drawn.
    // Scrolled back past it, the cursor is not shown (and its row is below the screen).
    const TextCursor cursor = terminal.cursor();
    // This must come before the lookup below, as a cursor row below the screen would index past
    // the end of the damage.
    if (!cursor.visible)
        return;
    // When the cursor's cell was not drawn in this update, nothing has painted over its bar, so
    // the bar is left as it is.
    const TextDamage::Columns drawn = damage.cells[static_cast<std::size_t>(cursor.row)];
    if (cursor.column < drawn.left || cursor.column > drawn.right)
        return;
    const gfx::Point corner{cursor.column * font::width, cursor.row * font::height};
    screen.fill({corner.x, corner.y + text_cursor_top_row, corner.x + font::width - 1, corner.y + font::height - 1},
                terminal.cell(cursor.row, cursor.column).foreground);
}

}  // namespace platform
