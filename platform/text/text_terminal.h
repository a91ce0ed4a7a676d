// The text screen's terminal: 80 x 25 cells emulated by libvterm. Bytes
// that programs write come in; cells (a character and its colours) and the
// cursor come out, and so do the bytes the terminal sends back: the key
// sequences of the keys pressed and its answers to programs' queries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/constants.h"
#include "platform/input/terminal_keys.h"

namespace platform {

// One character cell as shown, in colour numbers 0 .. 15.
struct TextCell {
    char32_t character = U' ';
    std::uint8_t foreground = 7;  // light grey
    std::uint8_t background = 0;  // black
    bool underline = false;
    friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextCursor {
    int row = 0;
    int column = 0;
    bool visible = true;  // false while the program hides it
    friend constexpr bool operator==(TextCursor, TextCursor) = default;
};

// What changed on the screen since the damage was last taken, to bring a
// picture of it up to date: first the rows moved (a scroll), in order, then
// the cells to draw again, row by row, with the cursor if it is shown.
struct TextDamage {
    struct Move {
        int top = 0;     // rows top..bottom, all their columns,
        int bottom = -1;
        int to = 0;      // copied to start at row to
        friend constexpr bool operator==(Move, Move) = default;
    };
    struct Columns {
        int left = 0;
        int right = -1;  // none when right < left
        bool empty() const { return right < left; }
        friend constexpr bool operator==(Columns, Columns) = default;
    };
    std::vector<Move> moves;
    std::array<Columns, text_cells.height> cells;  // of each shown row

    // Every cell, nothing moved: what a picture made anew needs.
    static TextDamage everything();
    void add(int row, int left, int right);
};

class TextTerminal {
public:
    // Empty, light grey on black, the cursor at the top left.
    TextTerminal();
    ~TextTerminal();
    TextTerminal(const TextTerminal&) = delete;
    TextTerminal& operator=(const TextTerminal&) = delete;

    // What programs write: UTF-8 text, control characters and escape
    // sequences, in pieces of any size (a sequence may be split anywhere).
    // Plain text waits to be read until the screen is looked at, and the
    // lines in it that would scroll out of sight unseen are never read.
    void write(std::string_view bytes);

    // The cell shown at row 0 .. 24, column 0 .. 79; a blank cell outside.
    // Scrolled back, the top rows are lines kept from above the screen.
    TextCell cell(int row, int column) const;
    // Where the cursor is shown: not shown while scrolled back past it.
    TextCursor cursor() const;

    // Lines that scrolled off the top of the main screen are kept (the
    // last text_scrollback_lines); the alternate screen's are not.
    // Shift+PgUp and Shift+PgDn scroll back and forth by a screen less a
    // line, the mouse wheel by text_wheel_lines; any other key goes back
    // to the bottom first. How many kept lines are shown above the screen:
    int scrolled_back() const;
    std::size_t kept_lines() const;

    // Back to its beginning, as at a new start: empty, no lines kept, light
    // grey on black, the cursor home and shown, the main screen, every mode
    // reset. What the terminal has still to send stays.
    void clear();

    // A key from the keyboard, in the sequence a terminal sends for it, as
    // the terminal's modes ask (the cursor keys in application mode, say);
    // or, on the main screen, the keys that scroll it back (above).
    void press(TerminalKey key);

    // Every byte the terminal has to send to the program since the last
    // call: key sequences and answers to queries, in order.
    std::string take_output();

    // Grows whenever what the screen shows may have changed.
    std::uint64_t generation() const { return generation_; }

    // What changed on the screen since the last call, as its picture then
    // showed it (at first, everything): of the cells damaged, only those
    // that now show otherwise than that picture showed them.
    TextDamage take_damage();

private:
    struct Emulator;
    struct KeptText;
    // Reads the plain text waiting, but for the part of it that would never show.
    void read_waiting_text() const;
    void pass_over_unseen_text() const;
    // Of plain text that scrolls lines into the kept lines, libvterm reads
    // only what shows on the screen at its end; the lines it scrolled off
    // wait as that text until someone looks at the kept lines.
    bool began_kept_text(std::string_view text) const;
    void read_for_the_screen(std::string_view text) const;
    void lay_out_kept_text() const;
    void push_kept(std::vector<TextCell> line) const;
    // Whether the key scrolls the screen back or forth instead of going to the program.
    bool scrolls(TerminalKey key);
    void scroll_back_by(int lines);
    void keep(std::vector<TextCell> line);
    // libvterm's reports, in the rows and columns of the screen it keeps.
    void damaged(int top, int bottom, int left, int right);
    void moved(int top, int bottom, int to, bool whole_rows);
    void leave_out_cells_shown_unchanged(TextDamage& damage, TextCursor at);

    std::unique_ptr<Emulator> emulator_;
    // Plain text written but not yet read: only what it leaves on the
    // screen can be looked at, so it is read when anything is.
    mutable std::string waiting_;
    std::string output_;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    mutable std::deque<std::vector<TextCell>> kept_;  // oldest first, without trailing blank cells
    // Lines kept after kept_, still as the plain text that scrolled them off.
    mutable std::unique_ptr<KeptText> kept_text_;
    // While libvterm reads the end of that text, the lines it scrolls off are in it already.
    mutable bool reading_for_the_screen_ = false;
    int scrolled_back_ = 0;
    std::uint64_t generation_ = 0;
    TextDamage damage_ = TextDamage::everything();
    // Each cell as the picture last brought up to date shows it.
    struct Drawn {
        TextCell cell{.character = 0x110000};  // beyond Unicode: none shown at first
        bool cursor = false;
        friend constexpr bool operator==(const Drawn&, const Drawn&) = default;
    };
    std::array<std::array<Drawn, text_cells.width>, text_cells.height> drawn_;
};

}  // namespace platform
