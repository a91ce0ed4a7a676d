// Host keys as the SDL2 display takes them from its key events, for the
// translations every window display shares (input/host_keys.h).
#pragma once

#include <SDL.h>

#include "platform/input/host_keys.h"

namespace platform {

// The key of an SDL key event: by its key code as the layout names it, but
// the keypad's keys by their scan codes, so that they do not depend on the
// layout; with Shift, Ctrl, Alt and Num Lock as they were held.
HostKeyPress host_key_press_of(const SDL_Keysym& keysym);

}  // namespace platform
