// The SDL display as a module gives it to the program that loads it. The
// program holds every part of the platform the display is built over and
// exports them, so the module uses the program's one copy of each (the
// settings, the input, the picture, the trace); the module holds all that
// needs SDL, Xlib or libwayland-client, which are mapped only with it.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/display/speaker.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"

namespace platform {

struct SdlModule {
    // The version of the program the module was built with: a module of
    // another is not used.
    const char* version;
    std::unique_ptr<Display> (*make_display)(const Settings& settings, Input& input, Picture& picture);
    void (*show_message_box)(const std::string& message);
    // The square wave through SDL audio, for a display of another library.
    std::unique_ptr<Speaker> (*make_speaker)();
};

// The name the module's entry is looked up by.
inline constexpr char sdl_module_entry[] = "menu_sdl_module";

}  // namespace platform

// The module's entry.
extern "C" const platform::SdlModule menu_sdl_module;
