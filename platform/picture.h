// What a display shows: the graphics screen, the colour that colour 0 shows
// as, and the mouse driver's pointer over them.
#pragma once

#include <memory>

#include "platform/pointer_shape.h"
#include "platform/screen.h"

namespace platform {

struct Picture {
    std::unique_ptr<gfx::Screen> screen;  // while graphics is open
    int background = 0;                   // setbkcolor's colour
    PointerOverlay overlay;               // written by the mouse driver
};

}  // namespace platform
