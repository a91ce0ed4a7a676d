#include "platform/text_picture.h"

#include "platform/constants.h"
#include "platform/fonts.h"

namespace platform {
namespace {

namespace font = gfx::fonts::text;

void draw_cell(const TextCell& cell, gfx::Point corner, gfx::Screen& screen)
{
    const font::Glyph& glyph = font::glyph(cell.character);
    for (int y = 0; y < font::height; ++y) {
        const unsigned ink = cell.underline && y == text_underline_row ? 0xFFu : glyph[y];
        for (int x = 0; x < font::width; ++x)
            screen.set({corner.x + x, corner.y + y}, (ink & (0x80u >> x)) ? cell.foreground : cell.background);
    }
}

}  // namespace

void draw_text_screen(const TextTerminal& terminal, gfx::Screen& screen)
{
    for (int row = 0; row < text_cells.height; ++row)
        for (int column = 0; column < text_cells.width; ++column)
            draw_cell(terminal.cell(row, column), {column * font::width, row * font::height}, screen);
    const TextCursor cursor = terminal.cursor();
    if (!cursor.visible)
        return;
    const gfx::Point corner{cursor.column * font::width, cursor.row * font::height};
    screen.fill({corner.x, corner.y + text_cursor_top_row, corner.x + font::width - 1, corner.y + font::height - 1},
                terminal.cell(cursor.row, cursor.column).foreground);
}

}  // namespace platform
