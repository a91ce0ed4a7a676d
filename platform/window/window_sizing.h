// How large a window is made and how it shows the screen: a window of its
// own size at MENU_SCALE (held to what fits the desktop, with a note once),
// or the largest whole scale that fits, or fitted; full screen at
// MENU_SCALE or fitted.
#pragma once

#include "platform/base/geometry.h"
#include "platform/settings/settings.h"
#include "platform/window/window_layout.h"

namespace platform {

class WindowSizing {
public:
    explicit WindowSizing(ScaleSetting scale) : scale_(scale) {}

    // The size of a window of its own for the screen on a desktop whose
    // work area is `area`; what the window's scaling is from then on.
    gfx::Size window_size(gfx::Size area, gfx::Size screen);
    // In a window, a resized window shows the picture at the largest scale
    // that fits it; full screen, at MENU_SCALE (held to what fits), or fitted.
    Scaling scaling(bool full_screen) const;

private:
    int held_scale(gfx::Size area, gfx::Size screen);

    ScaleSetting scale_;
    bool window_fit_ = false;   // the window fits the picture to itself, as MENU_SCALE=fit does
    bool scale_noted_ = false;  // the note that MENU_SCALE was held is given once
};

}  // namespace platform
