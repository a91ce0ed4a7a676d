// The settings as users see them, one row each: --help is made from this
// table, and the README's settings table and the manual page are held to
// it by a test. load_settings (settings.h) reads the values.
#pragma once

#include <string_view>

namespace platform {

struct SettingRow {
    std::string_view name;           // the variable; MENU_DRIVE_A ... MENU_DRIVE_Z share a row
    std::string_view values;         // what it accepts
    std::string_view default_value;  // what a run without it does
    std::string_view help;           // what it is for, in one line
};

inline constexpr SettingRow settings_table[] = {
    {"MENU", "a path prefix", "none: menu.dat beside the program", "where menu.dat is: $MENU followed by menu.dat"},
    {"MENU_DISPLAY", "window, fullscreen, headless", "window; fullscreen in kiosk use", "where the screen is shown"},
    {"MENU_SCRIPT", "a file", "none", "the input script of a headless run"},
    {"MENU_TRACE", "a file that can be opened for appending", "none", "a file that gets one line for each event"},
    {"MENU_ADAPTER", "vga, ega, any other name", "vga",
     "the graphics adapter: vga 640 x 480, ega 640 x 350, any other without a driver (graphics cannot start)"},
    {"MENU_MOUSE", "1, 0", "1", "whether there is a mouse driver"},
    {"MENU_MESSAGE_BOX", "1, 0", "1",
     "whether a message that ends the program also shows in a box when standard error is not a terminal"},
    {"MENU_SHELL", "a program; a name without a directory is looked for along PATH", "/bin/sh",
     "the command interpreter"},
    {"MENU_DRIVE_A ... MENU_DRIVE_Z", "a directory", "MENU_DRIVE_C=/", "the root of that drive letter"},
    {"MENU_POLL_RATE", "polls per second, 0 unpaced", "21700 in a window, 0 headless", "pacing of the input polls"},
    {"MENU_SCALE", "a whole number of at least 1, or fit",
     "in a window the largest whole number that fits the desktop, or fit where no whole number above 1 "
     "does; full screen fit", "how large the picture is shown"},
    {"MENU_FAR_HEAP", "bytes", "unlimited", "how much memory the cell image buffer may take"},
    {"MENU_KIOSK", "1, 0", "0", "kiosk use (1): a menu that cannot be left or edited"},
    {"MENU_CONSOLE", "terminal, window",
     "terminal when standard input and output are both terminals, or headless; else window",
     "where commands and the wait prompt show: the streams given, or a text screen of the program's own"},
};

}  // namespace platform
