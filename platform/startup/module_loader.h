// The display modules, each found once: linked into the program itself (a
// program that links the display, as the tests do), or else loaded from
// beside the program's executable, where the build puts them and where they
// are installed. Never from a place that the environment or a setting
// names: which code runs is the installation's alone.
#pragma once

#include <string>

#include "platform/sdl/sdl_module.h"
#include "platform/x11/x11_module.h"

namespace platform {

template <typename Module>
struct ModuleLoad {
    const Module* module = nullptr;
    // Why there is none: what is missing, and what to do.
    std::string problem;
};

// Each loads its module at the first call; later calls give the same answer.
const ModuleLoad<SdlModule>& load_sdl_module();
const ModuleLoad<X11Module>& load_x11_module();

// The message in the SDL module's message box; nothing when the module
// cannot be loaded (the message is on standard error already).
void show_message_box_from_module(const std::string& message);

}  // namespace platform
