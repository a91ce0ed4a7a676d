#include "platform/runtime.h"

#include "platform/ending.h"

namespace platform {

void Runtime::reset(Settings given)
{
    display.reset();
    picture = {};
    input = {};
    kiosk = {};
    graphics = {};
    mouse = {};
    far_blocks = {};
    far_heap = {};
    drives = DriveTable(given.drive_roots);
    trace.open(given.trace);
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
