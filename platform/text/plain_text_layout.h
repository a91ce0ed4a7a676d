// Plain text (jump_scroll.h) laid out on the screen as the terminal lays it
// out when its scrolling region is the whole screen, its tab stops are every
// eight columns and ASCII shows as itself: which lines it scrolls off the
// top, cell by cell. The terminal keeps such lines as the text that made
// them and lays them out only when someone looks at them.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/text/text_terminal.h"

namespace platform {

struct LaidOutCell {
    TextCell shown;
    bool blank = false;  // erased in the default colours: left off the end of a kept line
};

struct PlainTextModes {
    bool autowrap = true;
    bool insert = false;
    bool newline = false;  // a line feed returns the carriage too
};

struct PlainTextStart {
    std::vector<LaidOutCell> screen;  // text_cells.height rows of text_cells.width cells
    int cursor_row = 0;
    // A cell that the text erases; a character written shows in its colours.
    LaidOutCell erased;
    PlainTextModes modes;
};

// Calls scrolled_off with each line, without the blank cells at its end,
// that text scrolls off the top of the screen, oldest first. The text
// begins with a CR: where the cursor was in its row does not matter.
void lay_out_plain_text(const PlainTextStart& start, std::string_view text,
                        const std::function<void(std::vector<TextCell>)>& scrolled_off);

}  // namespace platform
