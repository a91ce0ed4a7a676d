// What a display shows: the graphics screen, the colour that colour 0 shows
// as, and the mouse driver's pointer over them; while graphics is closed,
// the text screen.
#pragma once

#include <memory>
#include <string>

#include "platform/pointer_shape.h"
#include "platform/screen.h"

namespace platform {

struct Picture {
    std::unique_ptr<gfx::Screen> screen;  // while graphics is open
    int background = 0;                   // setbkcolor's colour
    PointerOverlay overlay;               // written by the mouse driver
    // The text screen's picture (text_screen in size, colour numbers as
    // shown), up to date at every call to the display while graphics is
    // closed; none with MENU_CONSOLE=terminal.
    std::unique_ptr<gfx::Screen> text;
    // The window's title, in UTF-8 (setwindowtitle's); empty until the
    // launcher gives one.
    std::string title;
};

}  // namespace platform
