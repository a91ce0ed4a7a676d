// The text screen's terminal under libFuzzer, as the launcher wires it: the
// guard in front of libvterm. Each input is written to a new terminal and to
// one kept for the next 16 inputs (so that what one input leaves, a mode or
// a sequence half read, meets the next), in writes split where the input's
// first byte says: a sequence cut between two reads of the pseudo-terminal
// must do no more harm than a whole one. A crash, a sanitizer's report or a
// write that does not return (libFuzzer's -timeout) is a fault. When the
// kept terminal fails, the inputs it was given are saved as
// terminal_history_1, _2 ... in the working directory: run the fuzzer on
// them, in that order, to see it again. The new terminal must also show,
// keep and answer exactly what one shows that is looked at after every 64
// bytes, which therefore reads every byte: the lines it passes over unread
// must be lines that nobody could have seen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sanitizer/common_interface_defs.h>

#include "platform/text/text_terminal.h"

namespace {

// Writes of 1 .. 64 bytes, their lengths from a small generator seeded by
// the input's first byte; seed 0 writes it all at once. After each write
// of an odd seed the damage is taken, as the display takes it once a frame.
void write_split(platform::TextTerminal& terminal, std::string_view bytes, std::uint8_t seed)
{
    if (seed == 0) {
        terminal.write(bytes);
        return;
    }
    std::uint32_t state = seed;
    while (!bytes.empty()) {
        state = state * 1664525u + 1013904223u;
        const std::size_t length = std::min<std::size_t>(bytes.size(), 1 + (state >> 26));
        terminal.write(bytes.substr(0, length));
        if (seed % 2 == 1)
            (void)terminal.take_damage();
        bytes.remove_prefix(length);
    }
}

// Whether the two show the same cells, cursor and kept lines (page by
// page, scrolled back as far as they go) and answered the same.
bool same(platform::TextTerminal& a, platform::TextTerminal& b)
{
    if (a.take_output() != b.take_output() || a.cursor() != b.cursor() || a.kept_lines() != b.kept_lines())
        return false;
    const auto back_a_page = platform::TerminalKey::named(platform::TerminalKeyName::page_up, {.shift = true});
    for (int back = -1; a.scrolled_back() != back;) {
        back = a.scrolled_back();
        if (b.scrolled_back() != back)
            return false;
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column)
                if (a.cell(row, column) != b.cell(row, column))
                    return false;
        // Lines are passed over only in output with more line feeds than the
        // screen and its kept lines hold; other output shows the same page.
        if (a.kept_lines() < 1000)
            break;
        a.press(back_a_page);
        b.press(back_a_page);
    }
    return true;
}

// Everything the display reads of it.
void read_all(platform::TextTerminal& terminal)
{
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            (void)terminal.cell(row, column);
    (void)terminal.cursor();
    (void)terminal.take_output();
}

constexpr std::size_t inputs_per_kept_terminal = 16;
std::unique_ptr<platform::TextTerminal> kept;
std::vector<std::string> kept_history;

void save_kept_history()
{
    for (std::size_t i = 0; i < kept_history.size(); ++i)
        std::ofstream("terminal_history_" + std::to_string(i + 1), std::ios::binary) << kept_history[i];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __sanitizer_set_death_callback(save_kept_history);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t seed = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    platform::TextTerminal fresh;
    write_split(fresh, bytes, seed);
    platform::TextTerminal every_byte_read;
    for (std::size_t at = 0; at < bytes.size(); at += 64) {
        every_byte_read.write(bytes.substr(at, 64));
        (void)every_byte_read.cursor();
    }
    if (!same(fresh, every_byte_read))
        __builtin_trap();
    read_all(fresh);

    if (!kept || kept_history.size() == inputs_per_kept_terminal) {
        kept = std::make_unique<platform::TextTerminal>();
        kept_history.clear();
    }
    kept_history.emplace_back(reinterpret_cast<const char*>(data), size);
    write_split(*kept, bytes, seed);
    read_all(*kept);
    // A key after the output, in whatever modes it left, as a user would press one.
    kept->press(platform::TerminalKey::named(platform::TerminalKeyName::up));
    (void)kept->take_output();
    return 0;
}
