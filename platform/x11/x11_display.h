// The X11 display, over libX11 alone: a window, or the whole display,
// showing the screen at a whole-number scale or fitted, and while graphics
// is closed the text screen, if there is one; with the host's keyboard and
// mouse. Its tones come from the speaker it is given.
#pragma once

#include <memory>

#include "platform/display/display.h"
#include "platform/display/speaker.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"

namespace platform {

// Opens the X display at once; null when it cannot be opened, or has no
// visual the frames fit. Nothing is shown until the first open().
std::unique_ptr<Display> make_x11_display(const Settings& settings, Input& input, Picture& picture,
                                          SpeakerMaker speaker);

}  // namespace platform
