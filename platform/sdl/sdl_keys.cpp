/*
 * Maps an SDL key symbol to the platform's own key press in two tries: the keypad by scan code,
 * then everything else by key code. Modifiers are added last, whichever try found the key.
 */
#include "platform/sdl/sdl_keys.h"

namespace platform {
namespace {

HostKeyPress keypad_key_of(SDL_Scancode scan)
{
    // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 has its own case; keypad 7 gives '1'
    // + 6, which is '7'.
    if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9)
        return {HostKey::keypad, '1' + static_cast<int>(scan - SDL_SCANCODE_KP_1)};
    switch (scan) {
    case SDL_SCANCODE_KP_0: return {HostKey::keypad, '0'};
    case SDL_SCANCODE_KP_PERIOD: return {HostKey::keypad, '.'};
    case SDL_SCANCODE_KP_ENTER: return {HostKey::enter};
    default: return {};
    }
}

HostKeyPress named_key_of(SDL_Keycode sym)
{
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return {HostKey::function, static_cast<int>(sym - SDLK_F1) + 1};
    // SDL's letter key codes are lower-case ASCII, with or without Shift.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return {HostKey::letter, static_cast<int>(sym)};
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {HostKey::enter};
    case SDLK_ESCAPE: return {HostKey::escape};
    case SDLK_BACKSPACE: return {HostKey::backspace};
    case SDLK_TAB: return {HostKey::tab};
    case SDLK_SPACE: return {HostKey::space};
    case SDLK_HOME: return {HostKey::home};
    case SDLK_UP: return {HostKey::up};
    case SDLK_PAGEUP: return {HostKey::page_up};
    case SDLK_LEFT: return {HostKey::left};
    case SDLK_RIGHT: return {HostKey::right};
    case SDLK_END: return {HostKey::end};
    case SDLK_DOWN: return {HostKey::down};
    case SDLK_PAGEDOWN: return {HostKey::page_down};
    case SDLK_INSERT: return {HostKey::insert};
    case SDLK_DELETE: return {HostKey::del};
    case SDLK_LEFTBRACKET: return {HostKey::left_bracket};
    case SDLK_BACKSLASH: return {HostKey::backslash};
    case SDLK_RIGHTBRACKET: return {HostKey::right_bracket};
    default: return {};
    }
}

}  // namespace

HostKeyPress host_key_press_of(const SDL_Keysym& keysym)
{
    HostKeyPress press = keypad_key_of(keysym.scancode);
    // Keypad keys without a case above, such as plus, get here too. The assignment replaces the
    // whole press, so the modifiers must be set after it.
    if (press.key == HostKey::other)
        press = named_key_of(keysym.sym);
    const Uint16 mod = keysym.mod;
    press.held = {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
    press.num_lock = (mod & KMOD_NUM) != 0;
    return press;
}

}  // namespace platform
