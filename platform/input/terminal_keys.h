// Keys for the text screen's terminal, as a keyboard gives them: a named
// key or a character, with the modifiers held. The terminal turns them into
// the sequences a terminal sends (text_terminal.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

enum class TerminalKeyName : std::uint8_t {
    character,  // not a named key: the key's character
    enter, tab, backspace, escape,
    up, down, left, right,
    insert, del, home, end, page_up, page_down,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    wheel_up, wheel_down,  // the mouse wheel turned one step over the text screen
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend constexpr bool operator==(KeyModifiers, KeyModifiers) = default;
};

struct TerminalKey {
    TerminalKeyName name = TerminalKeyName::character;
    char32_t character = 0;  // for TerminalKeyName::character: a control character is sent as it is
    KeyModifiers modifiers{};

    static constexpr TerminalKey named(TerminalKeyName n, KeyModifiers m = {}) { return {n, 0, m}; }
    static constexpr TerminalKey of(char32_t c, KeyModifiers m = {}) { return {TerminalKeyName::character, c, m}; }
    // Function key n, 1 .. 12.
    static constexpr TerminalKey function(int n, KeyModifiers m = {})
    {
        return named(static_cast<TerminalKeyName>(static_cast<int>(TerminalKeyName::f1) + n - 1), m);
    }
    friend constexpr bool operator==(TerminalKey, TerminalKey) = default;
};

// The terminal key of a DOS key code as the keyboard queue holds it:
// Enter, Tab, Backspace and Esc by their codes, Ctrl+A .. Ctrl+Z and the
// other control codes as those characters (Ctrl-C 3), printable codes as
// their characters (above 127 by code page 437, as the window types them),
// and the named extended keys. Nothing for other extended keys.
std::optional<TerminalKey> terminal_key_of_dos(bool extended, int code);

// The terminal keys of DOS key codes in the keyboard queue's order (the
// headless script's key steps): 0 and the next code are an extended key;
// codes without a terminal key, and a 0 without its scan code, give none.
std::vector<TerminalKey> terminal_keys_of_dos(std::span<const int> codes);

// The keys of typed text (UTF-8), one a character; control characters are
// left out, since they come as key presses.
std::vector<TerminalKey> terminal_keys_of_text(std::string_view utf8);

}  // namespace platform
