/*
 * Chooses the window's size and then how the picture is scaled in it. window_size() leaves its
 * choice in window_fit_, which scaling() reads, so it has to run first for a window that is to be
 * fitted.
 */
#include "platform/window/window_sizing.h"

#include <algorithm>
#include <string>

#include "platform/settings/ending.h"

namespace platform {

// The largest whole number at which the screen fits in the area, held to
// MENU_SCALE's; a MENU_SCALE larger than fits is noted once.
int WindowSizing::held_scale(gfx::Size area, gfx::Size screen)
{
    const int fits = fitting_scale(area, screen);
    // 0 times means that no scale was asked for.
    if (scale_.times == 0)
        return fits;
    if (scale_.times > fits && !scale_noted_) {
        scale_noted_ = true;
        report("MENU_SCALE is larger than fits on the screen (" + std::to_string(area.width) + " x " +
               std::to_string(area.height) + "): scale " + std::to_string(fits) + " is used");
    }
    return std::min(scale_.times, fits);
}

gfx::Size WindowSizing::window_size(gfx::Size area, gfx::Size screen)
{
    window_fit_ = scale_.fit || (scale_.times == 0 && default_window_scaling(area, screen).fit);
    if (window_fit_) {
        const gfx::Size fitting = fitting_size(area, screen);
        // fitting_size gives an empty size for an empty area; the screen's own size then stands
        // in.
        return fitting.width > 0 ? fitting : screen;
    }
    const int n = held_scale(area, screen);
    return {screen.width * n, screen.height * n};
}

Scaling WindowSizing::scaling(bool full_screen) const
{
    if (window_fit_ || (full_screen && scale_.times == 0))
        return {.fit = true};
    if (full_screen)
        return {.fit = false, .most = scale_.times};
    // No upper limit: a window the user enlarges may go beyond MENU_SCALE.
    return {};
}

}  // namespace platform
