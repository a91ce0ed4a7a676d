/*
 * Hands the loader one constant record: version and display maker.
 */
#include "platform/x11/x11_module.h"

#include "platform/x11/x11_display.h"

extern "C" const platform::X11Module menu_x11_module{
    .version = MENU_VERSION,
    .make_display = &platform::make_x11_display,
};
