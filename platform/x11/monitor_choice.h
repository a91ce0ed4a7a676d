// What the window is sized and placed for on a screen of several monitors,
// and how often the monitor shows a picture, from what the server tells of
// them (RandR's monitors and modes).
#pragma once

#include <optional>
#include <span>

#include "platform/base/geometry.h"

namespace platform {

struct MonitorArea {
    gfx::Rect area;  // on the screen
    bool primary = false;
};

// The monitor the window opens on: the primary one, else the first; the
// whole screen without any.
gfx::Rect chosen_monitor(std::span<const MonitorArea> monitors, gfx::Rect screen);

// What windows are given of the chosen monitor: its part of the work area
// the window manager leaves, or all of it where the two do not meet or
// there is no work area.
gfx::Rect desktop_area(std::span<const MonitorArea> monitors, std::optional<gfx::Rect> work_area, gfx::Rect screen);

// A display mode's timing as RandR gives it.
struct ModeTiming {
    unsigned long dot_clock = 0;  // pixels a second
    unsigned h_total = 0;         // pixel clocks a line, blanking included
    unsigned v_total = 0;         // lines a frame, blanking included
    bool double_scan = false;     // each line is sent twice
    bool interlace = false;       // each frame is sent as two fields of half the lines
};

// Pictures a second the mode shows; none where its numbers give none.
std::optional<double> refresh_rate(const ModeTiming& mode);

}  // namespace platform
