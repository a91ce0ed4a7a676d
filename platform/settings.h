// The host settings, all from environment variables, read once at start.
#pragma once

#include <array>
#include <string>

namespace platform {

enum class DisplayKind { window, fullscreen, headless };

struct Settings {
    DisplayKind display = DisplayKind::window;  // MENU_DISPLAY
    std::string script;                         // MENU_SCRIPT; empty: none
    std::string trace;                          // MENU_TRACE; empty: no trace
    std::string adapter = "vga";                // MENU_ADAPTER
    bool mouse = true;                          // MENU_MOUSE
    std::string shell = "/bin/sh";              // MENU_SHELL
    std::array<std::string, 26> drive_roots{};  // MENU_DRIVE_A..Z; empty: no such drive
    long poll_rate = 0;                         // MENU_POLL_RATE, resolved for the display
    int scale = 0;                              // MENU_SCALE; 0: the largest that fits
    long far_heap = -1;                         // MENU_FAR_HEAP: bytes farmalloc may hand out; -1 unlimited
};

// Reads the settings from this environment. A value not of its form is
// reported on standard error, naming the variable and what it accepts, and
// the program ends with status 2.
Settings load_settings();

}  // namespace platform
