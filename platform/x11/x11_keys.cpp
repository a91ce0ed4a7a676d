/*
 * Turns an X keysym and modifier state into a HostKeyPress, and that press with its text into keys
 * for the menu or for the text screen. host_key_press_of comes first; its result goes to one of
 * the two functions at the end. Both try the key itself before the text, so a press is never
 * entered twice.
 */
#include "platform/x11/x11_keys.h"

#include <X11/keysym.h>

namespace platform {
namespace {

// The keypad's keys by their place: the keysym of each place with Num Lock
// off, and with it on (some layouts give that one at level 0).
HostKeyPress keypad_key_of(KeySym sym)
{
    // The digit keysyms are consecutive, so the offset from XK_KP_0 gives the character: XK_KP_7
    // yields '7', the same as XK_KP_Home below.
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return {HostKey::keypad, '0' + static_cast<int>(sym - XK_KP_0)};
    switch (sym) {
    case XK_KP_Insert: return {HostKey::keypad, '0'};
    case XK_KP_End: return {HostKey::keypad, '1'};
    case XK_KP_Down: return {HostKey::keypad, '2'};
    case XK_KP_Next: return {HostKey::keypad, '3'};
    case XK_KP_Left: return {HostKey::keypad, '4'};
    case XK_KP_Begin: return {HostKey::keypad, '5'};
    case XK_KP_Right: return {HostKey::keypad, '6'};
    case XK_KP_Home: return {HostKey::keypad, '7'};
    case XK_KP_Up: return {HostKey::keypad, '8'};
    case XK_KP_Prior: return {HostKey::keypad, '9'};
    case XK_KP_Delete:
    case XK_KP_Decimal: return {HostKey::keypad, '.'};
    // Keypad Enter becomes the same key as Return, and nothing later can tell them apart.
    case XK_KP_Enter: return {HostKey::enter};
    default: return {};
    }
}

HostKeyPress named_key_of(KeySym sym)
{
    if (sym >= XK_F1 && sym <= XK_F12)
        return {HostKey::function, static_cast<int>(sym - XK_F1) + 1};
    // Latin letter keysyms equal their character codes, so 'a' is passed on as 97. Capitals are
    // not matched: the caller has to give the unshifted keysym, with Shift told by the state.
    if (sym >= XK_a && sym <= XK_z)
        return {HostKey::letter, static_cast<int>(sym)};
    switch (sym) {
    case XK_Return: return {HostKey::enter};
    case XK_Escape: return {HostKey::escape};
    case XK_BackSpace: return {HostKey::backspace};
    case XK_Tab: return {HostKey::tab};
    case XK_space: return {HostKey::space};
    case XK_Home: return {HostKey::home};
    case XK_Up: return {HostKey::up};
    case XK_Prior: return {HostKey::page_up};
    case XK_Left: return {HostKey::left};
    case XK_Right: return {HostKey::right};
    case XK_End: return {HostKey::end};
    case XK_Down: return {HostKey::down};
    case XK_Next: return {HostKey::page_down};
    case XK_Insert: return {HostKey::insert};
    case XK_Delete: return {HostKey::del};
    case XK_bracketleft: return {HostKey::left_bracket};
    case XK_backslash: return {HostKey::backslash};
    case XK_bracketright: return {HostKey::right_bracket};
    default: return {};
    }
}

}  // namespace

HostKeyPress host_key_press_of(KeySym sym, unsigned int state)
{
    HostKeyPress press = keypad_key_of(sym);
    // The second lookup replaces the whole press, so the modifiers are filled in only after it. A
    // keysym that neither table knows still carries them, and its text can then decide.
    if (press.key == HostKey::other)
        press = named_key_of(sym);
    // Alt is Mod1 and Num Lock Mod2 in the default modifier map of every
    // current X server (Xorg, Xwayland, Xvfb).
    press.held = {(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0};
    press.num_lock = (state & Mod2Mask) != 0;
    return press;
}

std::vector<DosKey> dos_keys_of_key_and_text(const HostKeyPress& press, std::string_view text)
{
    if (auto key = dos_key_of(press))
        return {*key};
    std::vector<DosKey> keys;
    // One press may bring several characters, as from an input method; each code becomes an
    // ordinary key, in order. Text without codes leaves the list empty, which the caller takes as
    // no input.
    for (int code : dos_codes_of_text(text))
        keys.push_back(DosKey{false, code});
    return keys;
}

std::vector<TerminalKey> terminal_keys_of_key_and_text(const HostKeyPress& press, std::string_view text)
{
    if (auto key = terminal_key_of(press))
        return {*key};
    // Reached only when the press is no terminal key by itself.
    return terminal_keys_of_text(text);
}

}  // namespace platform
