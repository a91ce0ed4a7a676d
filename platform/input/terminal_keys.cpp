/*
 * Turns DOS key codes and typed text into keys for the terminal. A code goes through one of two
 * mappings, chosen by whether it is an extended key's scan code, and one without a terminal key
 * yields an empty optional, which the list builder skips. Typed text bypasses both mappings, so
 * Enter or Tab can only come from key codes.
 */
#include "platform/input/terminal_keys.h"

#include "platform/base/code_page_437.h"
#include "platform/base/utf8.h"
#include "platform/input/dos_keys.h"

namespace platform {
namespace {

std::optional<TerminalKey> ordinary_key(int code)
{
    using enum TerminalKeyName;
    // Matched before the range check below, which would otherwise turn these codes into plain
    // characters.
    switch (code) {
    case dos_key::enter: return TerminalKey::named(enter);
    case dos_key::tab: return TerminalKey::named(tab);
    case dos_key::backspace: return TerminalKey::named(backspace);
    case dos_key::esc: return TerminalKey::named(escape);
    default: break;
    }
    if (code < 1 || code > 255)
        return std::nullopt;
    return TerminalKey::of(cp437_character(code));
}

std::optional<TerminalKey> extended_key(int scan)
{
    using enum TerminalKeyName;
    for (int n = 1; n <= 12; ++n)
        if (scan == dos_key::function_key(n))
            return TerminalKey::function(n);
    switch (scan) {
    case dos_key::up: return TerminalKey::named(up);
    case dos_key::down: return TerminalKey::named(down);
    case dos_key::left: return TerminalKey::named(left);
    case dos_key::right: return TerminalKey::named(right);
    case dos_key::insert: return TerminalKey::named(insert);
    case dos_key::del: return TerminalKey::named(del);
    case dos_key::home: return TerminalKey::named(home);
    case dos_key::end: return TerminalKey::named(end);
    case dos_key::pgup: return TerminalKey::named(page_up);
    case dos_key::pgdn: return TerminalKey::named(page_down);
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<TerminalKey> terminal_key_of_dos(bool extended, int code)
{
    return extended ? extended_key(code) : ordinary_key(code);
}

std::vector<TerminalKey> terminal_keys_of_dos(std::span<const int> codes)
{
    std::vector<TerminalKey> keys;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const bool extended = codes[i] == 0;
        // The scan code is used up here even if it has no terminal key, so it is not read again as
        // an ordinary code. With 65, 0 the step reaches the end and only A is given.
        if (extended && ++i == codes.size())
            break;
        if (auto key = terminal_key_of_dos(extended, codes[i]))
            keys.push_back(*key);
    }
    return keys;
}

std::vector<TerminalKey> terminal_keys_of_text(std::string_view utf8)
{
    std::vector<TerminalKey> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        // Moves i past the character it reads, so the loop head has no step.
        const char32_t c = next_character(utf8, i);
        if (c >= 32 && c != 127)
            keys.push_back(TerminalKey::of(c));
    }
    return keys;
}

}  // namespace platform
