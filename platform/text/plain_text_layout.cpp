/*
 * Replays plain text on a copy of the screen to recover the lines that leave its top. Each byte
 * moves a cursor made of a row, a column and a pending wrap, or writes a cell at it. A line feed
 * on the bottom row turns the ring of rows by one and hands the line that left to the callback
 * before the next byte is read. What is still on the screen at the end is dropped.
 */
#include "platform/text/plain_text_layout.h"

#include <algorithm>
#include <cstddef>

#include "platform/base/constants.h"

namespace platform {

namespace {

constexpr int width = text_cells.width;
constexpr int height = text_cells.height;
constexpr int tab_stop_every = 8;

// The rows of the screen as a ring, whose top row leaves as a line scrolls in.
class Rows {
public:
    explicit Rows(std::vector<LaidOutCell> cells) : cells_(std::move(cells)) {}

    // With top_ at 3, row 0 is the fourth stored row and the bottom row the third. A pointer from
    // here names another row of the screen once scroll has run.
    LaidOutCell* row(int r) { return &cells_[static_cast<std::size_t>((top_ + r) % height * width)]; }

    std::vector<TextCell> scroll(LaidOutCell erased)
    {
        LaidOutCell* line = row(0);
        int length = width;
        while (length > 0 && line[length - 1].blank)
            --length;
        std::vector<TextCell> kept(static_cast<std::size_t>(length));
        std::ranges::transform(line, line + length, kept.begin(), &LaidOutCell::shown);
        // The storage of the line that left becomes the new bottom row, so it is erased after the
        // copy and before top_ moves on.
        std::fill(line, line + width, erased);
        top_ = (top_ + 1) % height;
        return kept;
    }

private:
    std::vector<LaidOutCell> cells_;
    int top_ = 0;
};

}  // namespace

void lay_out_plain_text(const PlainTextStart& start, std::string_view text,
                        const std::function<void(std::vector<TextCell>)>& scrolled_off)
{
    Rows rows(start.screen);
    const PlainTextModes modes = start.modes;
    int row = start.cursor_row;
    int column = 0;
    // After a character in the last column with autowrap on, the next one
    // goes to the start of the next line; anything that moves the cursor
    // first cancels that.
    bool wrap_next = false;
    const auto line_feed = [&] {
        if (row < height - 1)
            ++row;
        else
            scrolled_off(rows.scroll(start.erased));
    };
    // Written cells are never blank, so a space typed at the end of a line is kept where an erased
    // cell is cut off.
    LaidOutCell written = start.erased;
    written.blank = false;
    for (const char c : text) {
        switch (c) {
        case '\r':
            column = 0;
            wrap_next = false;
            break;
        case '\n': {
            const int was_row = row, was_column = column;
            line_feed();
            if (modes.newline)
                column = 0;
            // On the bottom row the screen scrolls under a cursor that stays put, so a pending
            // wrap survives the line feed; on other rows the cursor moves and cancels it.
            wrap_next = wrap_next && row == was_row && column == was_column;
            break;
        }
        case '\t': {
            const int was_column = column;
            // From column 3 this stops at 8; past the last tab stop it ends in the last column.
            while (column < width - 1)
                if (++column % tab_stop_every == 0)
                    break;
            wrap_next = wrap_next && column == was_column;
            break;
        }
        default: {
            if (wrap_next) {
                line_feed();
                column = 0;
                wrap_next = false;
            }
            LaidOutCell* cells = rows.row(row);
            if (modes.insert) {
                // The cells from the cursor on move one to the right, and the one in the last
                // column is lost.
                std::move_backward(cells + column, cells + width - 1, cells + width);
                cells[column] = start.erased;
            }
            written.shown.character = static_cast<unsigned char>(c);
            cells[column] = written;
            // The column never passes the last one: without autowrap, further characters overwrite
            // that cell.
            if (column == width - 1)
                wrap_next = modes.autowrap;
            else
                ++column;
        }
        }
    }
}

}  // namespace platform
