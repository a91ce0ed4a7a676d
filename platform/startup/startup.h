// The runtime's start-up, before the program's own code: the command line
// of a Linux program (--help and --version, in GNU style) and the display
// backend that the settings ask for.
#pragma once

#include <memory>

#include "platform/display/display.h"
#include "platform/settings/settings.h"

namespace platform {

// Answers --help and --version, reads the settings and opens the trace
// (ending with status 2 on a bad setting or a trace that cannot be opened),
// makes the display and, with MENU_CONSOLE=window, the text screen, and puts
// the program's full path in argv[0].
void start_runtime(int argc, char** argv);

// When an argument before any "--" is "--help" or "--version" (the first
// of them decides), prints the help or the version to standard output and
// ends the program with status 0, before anything else has happened: no
// setting read, no window, no file touched. A text that cannot be written
// is reported on standard error and ends the program with status 74. Every
// other argument is left alone: the launcher examines none.
void answer_help_or_version(int argc, char** argv);

// The display backend that the settings ask for, taking input into the
// runtime's and showing its picture.
std::unique_ptr<Display> make_display(const Settings& settings);

// Which display shows a window or full screen: the X11 display on an X
// display (`x_display`, DISPLAY, set and not empty) unless SDL's video is
// asked for another driver first (`video_driver`, SDL_VIDEODRIVER, a list of
// names), outside kiosk use; else the SDL display, which also takes game
// controllers and Wayland.
enum class WindowBackend { x11, sdl };
WindowBackend window_backend(const Settings& settings, const char* x_display, const char* video_driver);

}  // namespace platform
