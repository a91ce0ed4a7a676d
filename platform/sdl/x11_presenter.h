// A frame target for a window on an X display: its pixels are kept by the
// server, in a pixmap of the window's size, and sent to it a few rows at a
// time, each converted into one small strip that is used again; no copy of
// the window is kept in the process or shared with the server. The rows
// changed are then copied from the pixmap into the window, as is all of it
// when the window is uncovered.
#pragma once

#include <memory>

#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

// For a window on X11 whose visual is TrueColor (or DirectColor) with 8
// bits of red, green and blue in pixels of 32 bits (depth 24 or 32); null
// for any other window, which the window surface target shows instead.
std::unique_ptr<FrameTarget> make_x11_target(const SdlWindow& window);

}  // namespace platform
