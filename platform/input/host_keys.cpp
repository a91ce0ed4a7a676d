/*
 * Translates a key press, a text input or wheel steps from the host into DOS key codes or terminal
 * keys. The functions are pure: they keep no state and only return values, so queueing the result
 * is left to the caller. A press goes through dos_key_of, which sorts it into ordinary and
 * extended codes. terminal_key_of takes control characters out first, sends the rest through
 * dos_key_of and then adds the modifiers, so a change to the DOS translation also changes the
 * terminal's keys.
 */
#include "platform/input/host_keys.h"

#include "platform/base/code_page_437.h"
#include "platform/base/utf8.h"
#include "platform/input/dos_keys.h"

namespace platform {
namespace {

// The grey key at a keypad key's place, which it is with Num Lock off.
HostKey grey_key_of_keypad(int number)
{
    switch (number) {
    case '7': return HostKey::home;
    case '8': return HostKey::up;
    case '9': return HostKey::page_up;
    case '4': return HostKey::left;
    case '6': return HostKey::right;
    case '1': return HostKey::end;
    case '2': return HostKey::down;
    case '3': return HostKey::page_down;
    case '0': return HostKey::insert;
    case '.': return HostKey::del;
    // The keypad's 5 ends here, and extended_key then gives nothing for it.
    default: return HostKey::other;
    }
}

std::optional<DosKey> extended_key(HostKey key)
{
    switch (key) {
    case HostKey::home: return DosKey{true, dos_key::home};
    case HostKey::up: return DosKey{true, dos_key::up};
    case HostKey::page_up: return DosKey{true, dos_key::pgup};
    case HostKey::left: return DosKey{true, dos_key::left};
    case HostKey::right: return DosKey{true, dos_key::right};
    case HostKey::end: return DosKey{true, dos_key::end};
    case HostKey::down: return DosKey{true, dos_key::down};
    case HostKey::page_down: return DosKey{true, dos_key::pgdn};
    case HostKey::insert: return DosKey{true, dos_key::insert};
    case HostKey::del: return DosKey{true, dos_key::del};
    default: return std::nullopt;
    }
}

// Expects Ctrl to be held, which the caller tests. Ctrl+C gives 'c' - 'a' + 1 = 3. Ctrl+Space
// gives a present value of 0, so callers must test whether there is a value, not whether it is
// nonzero.
std::optional<char32_t> control_character(const HostKeyPress& press)
{
    switch (press.key) {
    case HostKey::letter: return static_cast<char32_t>(press.number - 'a' + 1);
    case HostKey::space: return 0x00;
    case HostKey::left_bracket: return 0x1B;
    case HostKey::backslash: return 0x1C;
    case HostKey::right_bracket: return 0x1D;
    default: return std::nullopt;
    }
}

}  // namespace

// Apart from Ctrl with a letter, modifiers are ignored: Shift+Home gives the same code as Home.
std::optional<DosKey> dos_key_of(const HostKeyPress& press)
{
    switch (press.key) {
    case HostKey::enter: return DosKey{false, dos_key::enter};
    case HostKey::escape: return DosKey{false, dos_key::esc};
    case HostKey::backspace: return DosKey{false, dos_key::backspace};
    case HostKey::tab: return DosKey{false, dos_key::tab};
    case HostKey::function: return DosKey{true, dos_key::function_key(press.number)};
    case HostKey::letter:
        if (press.held.ctrl && !press.held.alt)
            return DosKey{false, dos_key::ctrl_a + press.number - 'a'};
        return std::nullopt;
    case HostKey::keypad:
        // With Num Lock on, the keypad types digits, which come as text.
        if (press.num_lock)
            return std::nullopt;
        return extended_key(grey_key_of_keypad(press.number));
    // The grey keys are translated here; Space and the bracket keys fall through to nothing.
    default: return extended_key(press.key);
    }
}

std::vector<int> dos_codes_of_text(std::string_view utf8)
{
    std::vector<int> codes;
    // The loop has no increment of its own: next_character moves i past the character it reads.
    for (std::size_t i = 0; i < utf8.size();) {
        // Control characters come as key presses.
        char32_t c = next_character(utf8, i);
        if (c >= 32 && c != 127)
            codes.push_back(cp437_code(c));
    }
    return codes;
}

std::optional<TerminalKey> terminal_key_of(const HostKeyPress& press)
{
    const KeyModifiers held = press.held;
    if (held.ctrl && !held.alt)
        if (auto c = control_character(press))
            return TerminalKey::of(*c);
    // Ctrl+Alt with a letter skips the branch above and gets nothing here either.
    const std::optional<DosKey> dos = dos_key_of(press);
    std::optional<TerminalKey> key = dos ? terminal_key_of_dos(dos->extended, dos->code) : std::nullopt;
    if (!key || key->name == TerminalKeyName::character)
        return key;
    key->modifiers = held;
    // Enter, Backspace and Esc send the same with Shift or Ctrl, and Tab
    // with Ctrl, as on a terminal; Alt puts Esc before them.
    switch (key->name) {
    case TerminalKeyName::enter:
    case TerminalKeyName::backspace:
    case TerminalKeyName::escape: key->modifiers.shift = key->modifiers.ctrl = false; break;
    case TerminalKeyName::tab: key->modifiers.ctrl = false; break;
    default: break;
    }
    return key;
}

std::vector<TerminalKey> terminal_keys_of_wheel(int steps)
{
    const auto key = TerminalKey::named(steps > 0 ? TerminalKeyName::wheel_up : TerminalKeyName::wheel_down);
    // Widening before the negation keeps the lowest int from overflowing. -3 gives three
    // wheel_down keys, and 0 gives an empty list.
    return std::vector<TerminalKey>(static_cast<std::size_t>(steps < 0 ? -static_cast<long long>(steps) : steps),
                                    key);
}

// dos_key_of still gives 13 for this press, so a caller has to test for the toggle first to keep
// it from the program.
bool is_fullscreen_toggle(const HostKeyPress& press)
{
    return press.key == HostKey::enter && press.held.alt;
}

}  // namespace platform
