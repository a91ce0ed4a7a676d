// Where a window shows the screen: the largest whole-number scale that fits,
// centred, so that pixels stay square and sharp; and the way back from a
// place in the window to a screen pixel.
#pragma once

#include "platform/geometry.h"

namespace platform {

// The largest whole number n for which the screen n times over fits in the
// area; at least 1.
int fitting_scale(gfx::Size area, gfx::Size screen);

// The screen's place in an area of this size: at the largest whole-number
// scale that fits, centred. An area smaller than the screen gets the screen
// scaled down to fit, its proportions kept.
gfx::Rect picture_rect(gfx::Size area, gfx::Size screen);

// The screen pixel that shows at point p of the area, for a picture placed
// at `picture`. Points beside the picture give pixels beyond the screen's
// edges, for the mouse driver to hold within its ranges.
gfx::Point screen_point(gfx::Point p, gfx::Rect picture, gfx::Size screen);

}  // namespace platform
