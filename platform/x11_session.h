// What the SDL display needs to know of an X11 session that SDL does not
// tell: whether a window manager runs, and when the connection is lost.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::x11 {

// Whether a window manager (one that follows the freedesktop.org window
// manager conventions, as all current ones do) runs on the window's X
// display. False off X11.
bool window_manager_running(SDL_Window* window);

// From now on, the end of the window's X connection (its server killed, or
// the session ended) calls `lost` with the display's name, once, instead of
// ending the program; afterwards the connection answers nothing and blocks
// nothing. Nothing off X11.
void on_connection_lost(SDL_Window* window, void (*lost)(const std::string& display));

}  // namespace platform::x11
