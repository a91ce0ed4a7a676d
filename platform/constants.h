// Fixed values that more than one part of the platform relies on. The
// settings' defaults are in settings.h, the exit statuses in ending.h.
#pragma once

#include "platform/geometry.h"

namespace platform {

// The screens of the two adapters that the EGA/VGA driver knows. The mouse
// driver's ranges cover a VGA screen while no graphics screen is open.
inline constexpr gfx::Size vga_screen{640, 480};
inline constexpr gfx::Size ega_screen{640, 350};

// Drives A to Z, numbered from 0; C is current at start.
inline constexpr int drive_count = 26;
inline constexpr int drive_c = 2;

}  // namespace platform
