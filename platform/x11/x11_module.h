// The X11 display as a module: loaded where a window or full screen is
// asked for on an X display, so that the program maps libX11 alone there.
// As with the SDL display's module, the program holds every platform part
// the display is built over and exports them.
#pragma once

#include <memory>

#include "platform/display/display.h"
#include "platform/display/speaker.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"

namespace platform {

struct X11Module {
    // The version of the program the module was built with: a module of
    // another is not used.
    const char* version;
    // Null when the X display cannot be opened, or shows no colours of 8
    // bits a channel in pixels of 32 bits: another display is used then.
    // The speaker is made at the first tone that sounds.
    std::unique_ptr<Display> (*make_display)(const Settings& settings, Input& input, Picture& picture,
                                             SpeakerMaker speaker);
};

// The name the module's entry is looked up by.
inline constexpr char x11_module_entry[] = "menu_x11_module";

}  // namespace platform

// The module's entry.
extern "C" const platform::X11Module menu_x11_module;
