// The host's pointer over the window: blank, as the menu draws its own.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// A core cursor of one blank pixel, asked of the server directly: Xlib's
// own bitmaps and cursors load libXcursor (with libXrender and libXfixes)
// to look for a themed cursor of the same shape, which a blank pointer has
// no use for.
Cursor blank_cursor(::Display* display, ::Window window);

}  // namespace platform
