// Where a window shows the screen: at a whole-number scale, so that pixels
// stay square and sharp, or as large as fits (`fit`), centred either way;
// and the way back from a place in the window to a screen pixel.
#pragma once

#include <limits>

#include "platform/base/geometry.h"

namespace platform {

// How the picture is sized in its area: by the largest whole number that
// fits, at most `most`; or with `fit`, as large as fits with the screen's
// proportions kept.
struct Scaling {
    bool fit = false;
    int most = std::numeric_limits<int>::max();
};

// The largest whole number n for which the screen n times over fits in the
// area; at least 1.
int fitting_scale(gfx::Size area, gfx::Size screen);

// The largest size with the screen's proportions that fits in the area.
gfx::Size fitting_size(gfx::Size area, gfx::Size screen);

// How a window of its own size shows the screen on a desktop of this area
// when no scale is asked for: at the largest whole number that fits, or as
// large as fits where no whole number above 1 does (1366 x 768).
Scaling default_window_scaling(gfx::Size area, gfx::Size screen);

// The screen's place in an area of this size, centred. An area smaller than
// the screen gets the screen scaled down to fit, its proportions kept.
gfx::Rect picture_rect(gfx::Size area, gfx::Size screen, Scaling scaling = {});

// The place of another picture (the text screen) shown at the scale of the
// screen placed at `picture`, centred in the area; scaled down to fit, its
// proportions kept, where it is larger than the area at that scale.
gfx::Rect picture_rect_at_scale(gfx::Size area, gfx::Rect picture, gfx::Size screen, gfx::Size other);

// The screen pixel that shows at point p of the area, for a picture placed
// at `picture`. Points beside the picture give pixels beyond the screen's
// edges, for the mouse driver to hold within its ranges.
gfx::Point screen_point(gfx::Point p, gfx::Rect picture, gfx::Size screen);

// The first point of the area that shows screen pixel p, which screen_point
// maps back to p wherever the picture is at least the screen's size.
gfx::Point window_point(gfx::Point p, gfx::Rect picture, gfx::Size screen);

}  // namespace platform
