/*
 * Connects to the compositor as a short-lived client and looks for a wl_seat among the globals it
 * announces. The registry listener writes its finding through the data pointer into a bool on the
 * stack of offers_no_seat, and one roundtrip brings the announcements in before that bool is read.
 */
#include "platform/sdl/wayland_session.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace platform::wayland {
namespace {

void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener listener{global, global_remove};

}  // namespace

std::string display_name()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // An empty value counts as unset, so the result is never empty and front() on it is valid.
    return name && *name ? name : "wayland-0";
}

bool offers_no_seat()
{
    if (std::getenv("WAYLAND_SOCKET") != nullptr)
        return false;
    // Without a runtime directory only an absolute WAYLAND_DISPLAY names a
    // socket; libwayland would complain of the directory on standard error.
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if ((runtime_dir == nullptr || *runtime_dir == '\0') && display_name().front() != '/')
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // A failed roundtrip also leaves seat false, hence the test of both.
    return answered && !seat;
}

}  // namespace platform::wayland
