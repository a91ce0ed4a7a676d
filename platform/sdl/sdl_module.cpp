/*
 * Fills the table through which the loading program reaches the display, message box and speaker;
 * C linkage keeps the entry's name unmangled for lookup.
 */
#include "platform/sdl/sdl_module.h"

#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/square_wave.h"

extern "C" const platform::SdlModule menu_sdl_module{
    .version = MENU_VERSION,
    .make_display = &platform::make_sdl_display,
    .show_message_box = &platform::show_message_box,
    .make_speaker = []() -> std::unique_ptr<platform::Speaker> { return std::make_unique<platform::SquareWave>(); },
};
