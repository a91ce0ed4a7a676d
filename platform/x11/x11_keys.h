// Host keys as the X11 display takes them from its KeyPress events, for the
// translations every window display shares (input/host_keys.h).
#pragma once

#include <X11/X.h>

#include <string_view>
#include <vector>

#include "platform/input/host_keys.h"

namespace platform {

// The key of an X KeyPress event: `sym` is the key's keysym at level 0
// (XLookupKeysym(&event, 0): unshifted, a letter in lower case, the keypad's
// keys as KP_Home .. KP_Delete or KP_7 .. KP_Decimal, which name the key's
// place whatever Num Lock does), `state` the event's modifier state.
HostKeyPress host_key_press_of(KeySym sym, unsigned int state);

// An X key press comes with the text it types (Xutf8LookupString): Enter
// gives "\r", Ctrl+A "\x01", a letter the letter, the keypad its digit with
// Num Lock on. The X11 display takes a press thus: Alt+Enter
// (is_fullscreen_toggle) is the window's and gives the program nothing; a
// key that dos_key_of (on the menu) or terminal_key_of (on the text screen)
// translates is that key, and its text is dropped; any other key's text is
// typed, its control characters left out.
std::vector<DosKey> dos_keys_of_key_and_text(const HostKeyPress& press, std::string_view text);
std::vector<TerminalKey> terminal_keys_of_key_and_text(const HostKeyPress& press, std::string_view text);

}  // namespace platform
