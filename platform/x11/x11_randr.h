// What the server's RandR extension tells of the screen's monitors and of
// the modes they show; nothing where the server lacks it.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/x11/monitor_choice.h"

namespace platform::x11 {

// The active monitors (RandR 1.5); none without them.
std::vector<MonitorArea> monitors(::Display* d);

// The mode of the CRTC that shows this screen point, or of the primary
// output's (else the first CRTC that shows any) for none (RandR 1.3).
std::optional<ModeTiming> mode_at(::Display* d, std::optional<gfx::Point> point);

}  // namespace platform::x11
