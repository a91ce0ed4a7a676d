/*
 * Turns SDL key presses and wheel steps into terminal keys: a press is tried first as a Ctrl
 * character, then by way of its DOS key, whose named result takes the held modifiers.
 */
#include "platform/sdl/sdl_terminal_keys.h"

#include "platform/sdl/sdl_keys.h"

namespace platform {
namespace {

std::optional<char32_t> control_character(SDL_Keycode sym)
{
    // Ctrl-A is 1 and Ctrl-Z 26: SDLK_c gives 2 + 1 = 3.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<char32_t>(sym - SDLK_a + 1);
    switch (sym) {
    case SDLK_SPACE: return 0x00;
    case SDLK_LEFTBRACKET: return 0x1B;
    case SDLK_BACKSLASH: return 0x1C;
    case SDLK_RIGHTBRACKET: return 0x1D;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<TerminalKey> terminal_key_of(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod)
{
    const KeyModifiers held{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
    // With Alt held as well, this is passed over and the DOS key decides.
    if (held.ctrl && !held.alt)
        if (auto c = control_character(sym))
            return TerminalKey::of(*c);
    const std::optional<DosKey> dos = dos_key_of(sym, scan, mod);
    std::optional<TerminalKey> key = dos ? terminal_key_of_dos(dos->extended, dos->code) : std::nullopt;
    // A character goes back as it came, without the held modifiers.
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

std::vector<TerminalKey> terminal_keys_of_wheel(Sint32 y)
{
    const auto key = TerminalKey::named(y > 0 ? TerminalKeyName::wheel_up : TerminalKeyName::wheel_down);
    // Widened before negating, as the lowest Sint32 has no positive counterpart; -3 gives three
    // wheel_down keys, 0 an empty list.
    return std::vector<TerminalKey>(static_cast<std::size_t>(y < 0 ? -static_cast<Sint64>(y) : y), key);
}

}  // namespace platform
