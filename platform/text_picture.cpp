/*
 * Paints a text terminal's cells into pixels, touching only what the damage names. Moved rows are
 * first copied as pixels already on the screen, then the damaged columns are drawn from the
 * terminal's present cells, and the cursor goes on top last. Nothing is remembered between calls,
 * so the screen must still hold the picture that the damage is counted from.
 */
#include "platform/text_picture.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/constants.h"
#include "platform/fonts.h"

namespace platform {
namespace {

namespace font = gfx::fonts::text;

// Draws the row's cells left..right, each of their pixel rows in one span.
void draw_cells(const TextTerminal& terminal, int row, TextDamage::Columns columns, gfx::Screen& screen)
{
    struct Shown {
        const font::Glyph* glyph;
        TextCell cell;
    };
    // Looked up once per cell because every pixel row needs them again; only the first count
    // entries are filled and read.
    std::array<Shown, text_cells.width> cells;
    const int count = columns.right - columns.left + 1;
    for (int i = 0; i < count; ++i) {
        const TextCell cell = terminal.cell(row, columns.left + i);
        cells[static_cast<std::size_t>(i)] = {&font::glyph(cell.character), cell};
    }
    std::array<std::uint8_t, text_cells.width * font::width> span;
    for (int y = 0; y < font::height; ++y) {
        std::uint8_t* out = span.data();
        for (int i = 0; i < count; ++i) {
            const auto& [glyph, cell] = cells[static_cast<std::size_t>(i)];
            // An underline replaces the glyph's row with solid ink. The top bit is the leftmost
            // pixel: ink 0x18 colours x = 3 and 4.
            const unsigned ink = cell.underline && y == text_underline_row ? 0xFFu : (*glyph)[y];
            for (int x = 0; x < font::width; ++x)
                *out++ = (ink & (0x80u >> x)) ? cell.foreground : cell.background;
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
    // Moves come before cells, since drawing first would overwrite rows still to be copied.
    for (const TextDamage::Move& move : damage.moves)
        screen.copy_rows(move.top * font::height, (move.bottom + 1) * font::height - 1, move.to * font::height);
    for (int row = 0; row < text_cells.height; ++row)
        if (const TextDamage::Columns columns = damage.cells[static_cast<std::size_t>(row)]; !columns.empty())
            draw_cells(terminal, row, columns, screen);
    // The cursor is drawn over its cell whenever that cell is drawn.
    const TextCursor cursor = terminal.cursor();
    // Nothing here erases an old cursor: its block stays until the damage covers that cell.
    const TextDamage::Columns drawn = damage.cells[static_cast<std::size_t>(cursor.row)];
    if (!cursor.visible || cursor.column < drawn.left || cursor.column > drawn.right)
        return;
    const gfx::Point corner{cursor.column * font::width, cursor.row * font::height};
    screen.fill({corner.x, corner.y + text_cursor_top_row, corner.x + font::width - 1, corner.y + font::height - 1},
                terminal.cell(cursor.row, cursor.column).foreground);
}

}  // namespace platform
