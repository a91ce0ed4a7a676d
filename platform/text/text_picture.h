// The text screen's picture: the terminal's cells drawn with the text font
// into a 640 x 400 screen of colour numbers, as a display shows it and a
// snapshot writes it.
#pragma once

#include "platform/graphics/screen.h"
#include "platform/text/text_terminal.h"

namespace platform {

// Rows of a cell, from its top: an underlined cell's line sits where the
// font's underscore does; the cursor takes the cell's two lowest rows.
inline constexpr int text_underline_row = 13;
inline constexpr int text_cursor_top_row = 14;

// Draws every cell: its glyph's pixels in the foreground colour, the rest in
// the background colour, an underline across the cell in the foreground
// colour. The cursor, unless the program hides it, is a steady bar over the
// two lowest rows of its cell in that cell's foreground colour (the PC's
// underline cursor, without the blink). screen is text_screen in size.
void draw_text_screen(const TextTerminal& terminal, gfx::Screen& screen);

// Brings a picture that showed the terminal up to date with what changed
// since: the rows moved are copied, the cells damaged drawn again as above.
void update_text_screen(const TextTerminal& terminal, const TextDamage& damage, gfx::Screen& screen);

}  // namespace platform
