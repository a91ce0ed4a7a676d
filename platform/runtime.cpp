#include "platform/runtime.h"

#include "platform/ending.h"

namespace platform {

void Runtime::reset(Settings given)
{
    // The platform's own descriptors go first, so that those still open are
    // the ones the process was given.
    display.reset();
    trace.close();
    inherited = InheritedDescriptors::open_now();
    picture = {};
    input = {};
    kiosk = {};
    graphics = {};
    mouse = {};
    far_blocks = {};
    far_heap = {};
    drives = DriveTable(given.drive_roots);
    random = {};
    settings = std::move(given);
}

void take_input(InputRequest request)
{
    Runtime& r = runtime();
    if (r.display)
        r.display->serve(request);
    if (const auto& end = r.input.end_request)
        end_program(end->status, end->message);
    if (r.settings.kiosk)
        route_kiosk_input(request);
}

}  // namespace platform
