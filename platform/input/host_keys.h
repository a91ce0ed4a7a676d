// The host's key presses as every window display sees them, whatever
// library it is over, and what they give: DOS key codes for the keyboard
// queue, keys for the text screen's terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/terminal_keys.h"

namespace platform {

enum class HostKey : std::uint8_t {
    other,  // a key that none of the translations takes
    enter,  // the main Enter and the keypad's
    escape, backspace, tab, space,
    function,  // F1 .. F12
    home, up, page_up, left, right, end, down, page_down, insert, del,
    keypad,  // a digit or the point of the keypad, by its place on the keyboard
    letter,  // a .. z as the layout names the key
    left_bracket, backslash, right_bracket,
};

struct HostKeyPress {
    HostKey key = HostKey::other;
    // function: 1 .. 12; keypad: '0' .. '9' or '.'; letter: 'a' .. 'z'.
    int number = 0;
    KeyModifiers held{};
    bool num_lock = false;
    friend constexpr bool operator==(const HostKeyPress&, const HostKeyPress&) = default;
};

struct DosKey {
    bool extended;  // 0 and then code, rather than code alone
    int code;
    friend constexpr bool operator==(DosKey, DosKey) = default;
};

// The key of a key press: Enter, Esc, Backspace, Tab, Ctrl+A .. Ctrl+Z and
// the extended keys (the keypad's when Num Lock is off). Nothing for other
// keys; printable characters come from the text input instead.
std::optional<DosKey> dos_key_of(const HostKeyPress& press);

// The codes of a text input's printable characters: ASCII as it is, other
// characters by code page 437, and 254 for those it lacks.
std::vector<int> dos_codes_of_text(std::string_view utf8);

// The terminal key of a key press: Enter, Tab, Backspace, Esc, the arrows,
// Insert, Delete, Home, End, PgUp, PgDn and F1 .. F12 with the modifiers a
// terminal sends them with, the keypad's as the keyboard queue takes them,
// and Ctrl with a letter, Space, [, \ or ] as its control character (Ctrl-C
// 3). Nothing for other keys: characters come from the text input, which
// the terminal types (terminal_keys_of_text).
std::optional<TerminalKey> terminal_key_of(const HostKeyPress& press);

// The wheel's steps (the system's setting for natural scrolling already
// applied, as other programs take it): one key a step, up for positive steps.
std::vector<TerminalKey> terminal_keys_of_wheel(int steps);

// Alt+Enter switches between window and full screen; it is not a key for the program.
bool is_fullscreen_toggle(const HostKeyPress& press);

}  // namespace platform
