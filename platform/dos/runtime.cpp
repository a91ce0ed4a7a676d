#include "platform/dos/runtime.h"

#include "platform/settings/ending.h"

namespace platform {

void Runtime::reset(Settings given)
{
    // The standard streams go back first; then the platform's own
    // descriptors, so that those still open are the ones the process was given.
    text.reset();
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
    end_if_requested();
    if (r.settings.kiosk)
        route_kiosk_input(request);
    else if (r.kiosk.menu_read_only)
        route_read_only_menu_input(request);
}

void end_if_requested()
{
    if (const auto& end = runtime().input.end_request)
        end_program(end->status, end->message);
}

}  // namespace platform
