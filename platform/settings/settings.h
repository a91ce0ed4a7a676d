// The host settings, all from environment variables, read once at start.
// The defaults below are those of a run with none of them set.
#pragma once

#include <array>
#include <string>

#include "platform/base/constants.h"

namespace platform {

enum class DisplayKind { window, fullscreen, headless };

// Where the text screen is: the terminal that started the program, or the
// display's own (the program's standard streams and its commands on one
// emulated terminal).
enum class ConsoleKind { terminal, window };

// Polls a second with a window: the blanker's 1,300,000 polls take about a
// minute. Headless runs are unpaced (0).
inline constexpr long window_poll_rate = 21700;

using DriveRoots = std::array<std::string, drive_count>;

// MENU_SCALE: how large the picture is shown. Unset, a window takes the
// largest whole number that fits the desktop (fit where only 1 does), and
// full screen takes fit.
struct ScaleSetting {
    bool fit = false;  // as large as fits, proportions kept
    int times = 0;     // a whole number; 0 when unset or fit
};

struct Settings {
    DisplayKind display = DisplayKind::window;  // MENU_DISPLAY; kiosk use: fullscreen unless set
    std::string script;                         // MENU_SCRIPT; empty: none
    std::string trace;                          // MENU_TRACE; empty: no trace
    std::string adapter = "vga";                // MENU_ADAPTER
    bool mouse = true;                          // MENU_MOUSE
    std::string shell = "/bin/sh";              // MENU_SHELL
    DriveRoots drive_roots = [] {               // MENU_DRIVE_A..Z; empty: no such drive
        DriveRoots roots{};
        roots[drive_c] = "/";
        return roots;
    }();
    long poll_rate = window_poll_rate;          // MENU_POLL_RATE; headless: 0 unless set
    ScaleSetting scale{};                       // MENU_SCALE
    long far_heap = -1;                         // MENU_FAR_HEAP: bytes farmalloc may hand out; -1 unlimited
    bool kiosk = false;                         // MENU_KIOSK
    ConsoleKind console = ConsoleKind::terminal;  // MENU_CONSOLE; unset: terminal when standard input and
                                                  // output are both terminals, or headless; else window
    bool message_box = true;                    // MENU_MESSAGE_BOX: a message that ends the program also in a box
};

// Reads the settings from this environment. A value not of its form is
// reported on standard error, naming the variable and what it accepts, and
// the program ends with status 2.
Settings load_settings();

}  // namespace platform
