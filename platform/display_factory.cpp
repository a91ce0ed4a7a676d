/*
 * Picks the backend by settings.display: headless gets the settings alone, any other kind the SDL
 * display with runtime's input and picture.
 */
#include "platform/display_factory.h"
#include "platform/headless_display.h"
#include "platform/runtime.h"
#include "platform/sdl_display.h"

namespace platform {

std::unique_ptr<Display> make_display(const Settings& settings)
{
    if (settings.display == DisplayKind::headless)
        return make_headless_display(settings);
    return make_sdl_display(settings, runtime().input, runtime().picture);
}

}  // namespace platform
