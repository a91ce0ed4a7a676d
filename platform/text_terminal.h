// The text screen's terminal: 80 x 25 cells emulated by libvterm. Bytes
// that programs write come in; cells (a character and its colours) and the
// cursor come out, and so do the bytes the terminal sends back: the key
// sequences of the keys pressed and its answers to programs' queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal_keys.h"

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

class TextTerminal {
public:
    // Empty, light grey on black, the cursor at the top left.
    TextTerminal();
    ~TextTerminal();
    TextTerminal(const TextTerminal&) = delete;
    TextTerminal& operator=(const TextTerminal&) = delete;

    // What programs write: UTF-8 text, control characters and escape
    // sequences, in pieces of any size (a sequence may be split anywhere).
    void write(std::string_view bytes);

    // The cell at row 0 .. 24, column 0 .. 79; a blank cell outside.
    TextCell cell(int row, int column) const;
    TextCursor cursor() const;

    // Back to its beginning, as at a new start: empty, light grey on black,
    // the cursor home and shown, the main screen, every mode reset. What
    // the terminal has still to send stays.
    void clear();

    // A key from the keyboard, in the sequence a terminal sends for it, as
    // the terminal's modes ask (the cursor keys in application mode, say).
    void press(TerminalKey key);

    // Every byte the terminal has to send to the program since the last
    // call: key sequences and answers to queries, in order.
    std::string take_output();

    // Grows whenever what the screen shows may have changed.
    std::uint64_t generation() const { return generation_; }

private:
    struct Emulator;
    std::unique_ptr<Emulator> emulator_;
    std::string output_;
    bool cursor_visible_ = true;
    std::uint64_t generation_ = 0;
};

}  // namespace platform
