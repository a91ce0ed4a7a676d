// The mouse driver's own state, as a resident driver keeps it. The pointer's
// position and buttons are the runtime's input; its shape and whether it
// shows are the picture's overlay.
#pragma once

#include <algorithm>

#include "platform/constants.h"
#include "platform/geometry.h"

namespace platform {

struct MouseDriver {
    int counter = -1;  // the pointer is drawn only at 0
    bool reset_before = false;  // a reset was made earlier in the run
    gfx::Rect range = gfx::Rect::of_size(vga_screen);

    // The point held within the ranges, as every reading reports it.
    gfx::Point held(gfx::Point p) const
    {
        return {std::clamp(p.x, range.left, range.right), std::clamp(p.y, range.top, range.bottom)};
    }
};

}  // namespace platform
