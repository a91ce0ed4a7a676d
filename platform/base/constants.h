// Fixed values that more than one part of the platform relies on. The
// settings' defaults are in settings.h, the exit statuses in ending.h.
#pragma once

#include "platform/base/fonts.h"
#include "platform/base/geometry.h"

namespace platform {

// The screens of the two adapters that the EGA/VGA driver knows. The mouse
// driver's ranges cover a VGA screen while no graphics screen is open.
inline constexpr gfx::Size vga_screen{640, 480};
inline constexpr gfx::Size ega_screen{640, 350};

// The text screen: 80 x 25 character cells of the text font's 8 x 16
// pixels, on a terminal that tells programs it is an xterm (TERM), since
// libvterm answers as one.
inline constexpr gfx::Size text_cells{80, 25};
inline constexpr gfx::Size text_screen{text_cells.width * gfx::fonts::text::width,
                                       text_cells.height * gfx::fonts::text::height};
inline constexpr const char* text_terminal_type = "xterm";
// Lines that scroll off the text screen's top and can be scrolled back to,
// and how many one step of the mouse wheel scrolls.
inline constexpr int text_scrollback_lines = 1000;
inline constexpr int text_wheel_lines = 3;

// Drives A to Z, numbered from 0; C is current at start.
inline constexpr int drive_count = 26;
inline constexpr int drive_c = 2;

}  // namespace platform
