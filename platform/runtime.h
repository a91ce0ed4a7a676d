// The platform's state for the whole run: the settings, the display, the
// graphics screen, and the input that backends write and services read.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/input_state.h"
#include "platform/pointer_shape.h"
#include "platform/screen.h"
#include "platform/settings.h"

namespace platform {

struct Runtime {
    Settings settings;
    std::unique_ptr<Display> display;
    std::unique_ptr<gfx::Screen> screen;  // while graphics is open
    int background = 0;                   // the colour that colour 0 shows as
    PointerInput pointer;                 // written by the backends, read by the mouse driver
    KeyQueue keys;                        // written by the backends, read by getch and kbhit
    PointerOverlay overlay;               // what the mouse driver shows over the screen
};

Runtime& runtime();

// The runtime's start-up, before the program's own code: answers --help and
// --version, reads the settings (ending with status 2 on a bad one), opens
// the trace, makes the display, and puts the program's full path in argv[0].
void start_runtime(int argc, char** argv);

}  // namespace platform
