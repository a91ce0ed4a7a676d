// The terminal keys of host keys, as the SDL2 display gives them to the
// text screen's terminal.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/input/terminal_keys.h"

namespace platform {

// The terminal key of a key press: Enter, Tab, Backspace, Esc, the arrows,
// Insert, Delete, Home, End, PgUp, PgDn and F1 .. F12 with the modifiers a
// terminal sends them with, the keypad's as the keyboard queue takes them,
// and Ctrl with a letter, Space, [, \ or ] as its control character (Ctrl-C
// 3). Nothing for other keys: characters come from the text input, which
// the terminal types (TextTerminal::type).
std::optional<TerminalKey> terminal_key_of(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod);

// The wheel's steps (SDL_MouseWheelEvent's y, the system's setting for
// natural scrolling already applied, as other programs take it): one key
// a step, up for a positive y.
std::vector<TerminalKey> terminal_keys_of_wheel(Sint32 y);

}  // namespace platform
