/*
 * Picks the monitor a window opens on, narrows it to the work area, and derives a mode's refresh
 * rate, each from the arguments alone.
 */
#include "platform/x11/monitor_choice.h"

#include <algorithm>

namespace platform {

gfx::Rect chosen_monitor(std::span<const MonitorArea> monitors, gfx::Rect screen)
{
    if (monitors.empty())
        return screen;
    const auto primary = std::ranges::find_if(monitors, &MonitorArea::primary);
    return primary != monitors.end() ? primary->area : monitors.front().area;
}

gfx::Rect desktop_area(std::span<const MonitorArea> monitors, std::optional<gfx::Rect> work_area, gfx::Rect screen)
{
    const gfx::Rect monitor = chosen_monitor(monitors, screen);
    if (!work_area)
        return monitor;
    const gfx::Rect shared = monitor.intersected(*work_area);
    return shared.empty() ? monitor : shared;
}

std::optional<double> refresh_rate(const ModeTiming& mode)
{
    // A double keeps the half line of an odd interlaced total: 1125 lines become 562.5, and a
    // clock of 74250000 with 2200 a line gives 60.
    double lines = mode.v_total;
    if (mode.double_scan)
        lines *= 2;
    if (mode.interlace)
        lines /= 2;
    const double rate = mode.h_total == 0 || lines == 0 ? 0 : static_cast<double>(mode.dot_clock) / (mode.h_total * lines);
    if (rate <= 0)
        return std::nullopt;
    return rate;
}

}  // namespace platform
