// What the SDL display needs to know of a Wayland session before SDL opens
// it: SDL's Wayland video ends the process with SIGSEGV as it starts on a
// compositor that offers no seat (no keyboard, pointer or touch screen, as
// weston's headless backend), so such a compositor is not handed to SDL.
#pragma once

#include <string>

namespace platform::wayland {

// The Wayland display that a client connects to: WAYLAND_DISPLAY, or
// "wayland-0" when it is unset.
std::string display_name();

// Whether the compositor that a client would connect to answers and offers
// no seat. False where no compositor answers or none can be named (no
// XDG_RUNTIME_DIR), and when WAYLAND_SOCKET hands a connection over (it
// can be taken only once, and SDL takes it).
bool offers_no_seat();

}  // namespace platform::wayland
