// The platform's state for the whole run, one member a part. The DOS,
// graphics and mouse-driver services are free functions over it; the
// display backends take input into it and show its picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/base/constants.h"
#include "platform/base/geometry.h"
#include "platform/display/display.h"
#include "platform/dos/drives.h"
#include "platform/dos/kiosk.h"
#include "platform/dos/memory_tables.h"
#include "platform/dos/text_screen.h"
#include "platform/graphics/graphics_library.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/processes/inherited_descriptors.h"
#include "platform/settings/settings.h"
#include "platform/settings/trace.h"

namespace platform {

// The mouse driver's own state, as a resident driver keeps it. The pointer's
// position and buttons are the runtime's input; its shape and whether it
// shows are the picture's overlay.
struct MouseDriver {
    int counter = -1;  // the pointer is drawn only at 0
    bool reset_before = false;  // a reset was made earlier in the run
    gfx::Rect range = gfx::Rect::of_size(vga_screen);

    // The point held within the ranges, as every reading reports it.
    gfx::Point held(gfx::Point p) const
    {
        return {std::clamp(p.x, range.left, range.right), std::clamp(p.y, range.top, range.bottom)};
    }
};

// rand's state: never seeded, so every run gives the same sequence.
struct RandomSequence {
    std::uint32_t next = 1;
};

struct Runtime {
    Settings settings;                 // read by the services and the displays
    std::unique_ptr<Display> display;  // none in unit tests: services then use the state as it is
    Picture picture;                   // written by graphics and the mouse driver, shown by the display
    Input input;                       // written by the display, read by the input services
    KioskRouting kiosk;                // take_input in kiosk use
    std::unique_ptr<TextScreen> text;  // MENU_CONSOLE=window: the standard streams' and the commands' terminal
    GraphicsLibrary graphics;          // the graphics functions'
    MouseDriver mouse;                 // the mouse driver's
    FarBlockTable far_blocks;          // far_register, FP_SEG, FP_OFF, MK_FP
    FarHeap far_heap;                  // farmalloc, farfree
    DriveTable drives;                 // chdir, setdisk and every path the services translate
    Trace& trace = program_trace();    // every service that traces
    InheritedDescriptors inherited;    // what the process was given: spawnl passes them on
    RandomSequence random;             // rand

    Runtime() { reset(); }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Every part as start-up leaves it with these settings, but without a
    // display, a trace or a text screen (start-up makes them afterwards): the
    // descriptors still open counted as inherited, the drives built afresh
    // from the process's current directory, everything else at its beginning.
    void reset(Settings given = {});
};

// Inline, since the services reach their part through it many times a poll.
inline Runtime& runtime()
{
    static Runtime r;
    return r;
}

// Every input service, before it reads runtime().input: the display takes
// in the host's events (or the script's steps). A display's request to end
// the program is carried out here, outside the display; in kiosk use the
// input is then routed (kiosk.h).
void take_input(InputRequest request);

// Ends the program as the display asked, if it asked.
void end_if_requested();

}  // namespace platform
