// The SDL display's module, found once: linked into the program itself (a
// program that links platform_sdl, as the tests do), or else loaded from
// beside the program's executable, where the build puts it and where it is
// installed. Never from a place that the environment or a setting names:
// which code runs is the installation's alone.
#pragma once

#include <string>

#include "platform/sdl/sdl_module.h"

namespace platform {

struct SdlModuleLoad {
    const SdlModule* module = nullptr;
    // Why there is none: what is missing, and what to do.
    std::string problem;
};

// Loads the module at the first call; later calls give the same answer.
const SdlModuleLoad& load_sdl_module();

// The message in the module's message box; nothing when the module cannot
// be loaded (the message is on standard error already).
void show_message_box_from_module(const std::string& message);

}  // namespace platform
