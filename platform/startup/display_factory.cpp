#include "platform/dos/runtime.h"
#include "platform/headless/headless_display.h"
#include "platform/sdl/sdl_display.h"
#include "platform/startup/startup.h"

namespace platform {

std::unique_ptr<Display> make_display(const Settings& settings)
{
    if (settings.display == DisplayKind::headless)
        return make_headless_display(settings, runtime().input, runtime().picture);
    return make_sdl_display(settings, runtime().input, runtime().picture);
}

}  // namespace platform
