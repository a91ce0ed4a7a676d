// The SDL2 display: a window, or the whole display, showing the screen in
// the window's own surface (no 3-D driver) at a whole-number scale or fitted,
// and while graphics is closed the text screen, if there is one; with the
// host's keyboard, mouse, touch and sound.
#pragma once

#include <memory>

#include "platform/display/display.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"

namespace platform {

// Nothing is opened until the first open(). The host's input goes into
// `input`; `picture` is what is shown.
std::unique_ptr<Display> make_sdl_display(const Settings& settings, Input& input, Picture& picture);

}  // namespace platform
