// A frame target for a window on an X display: its pixels are kept by the
// server, in a pixmap of the window's size, and sent to it a few rows at a
// time, each converted into one small strip that is used again; no copy of
// the window is kept in the process or shared with the server. The rows
// changed are then copied from the pixmap into the window, as is all of it
// when the window is uncovered.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/base/geometry.h"
#include "platform/window/presenter.h"

namespace platform {

// The window's size now; nothing when there are no pixels to draw on (the
// connection is lost).
using WindowSize = std::function<std::optional<gfx::Size>()>;

// Whether frames of a window of this visual and depth can be sent as they
// are made: TrueColor (or DirectColor) with 8 bits of red, green and blue
// in pixels of 32 bits (depth 24 or 32).
bool takes_x11_frames(::Display* display, const Visual& visual, int depth);

// For such a window; null for any other.
std::unique_ptr<FrameTarget> make_x11_target(::Display* display, ::Window window, WindowSize size);

}  // namespace platform
