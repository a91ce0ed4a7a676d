#include "platform/sdl/video_startup.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/xlib/compose_cache.h"

namespace platform {
namespace {

// Whether libdbus finds a session bus without being told its address: the
// user's bus socket of systemd's and dbus-broker's sessions.
bool session_bus_in_runtime_directory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

VideoStartupEnvironment::VideoStartupEnvironment()
{
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
        if (!std::getenv(name))
            set(name, MENU_COMMAND);
    if (const std::string compose = compose_cache_to_name(); !compose.empty())
        set("XCOMPOSECACHE", compose);
    // No input method server has this name: libX11 finds none, without
    // reading the Compose table, and SDL goes on without one.
    if (!std::getenv("XMODIFIERS")) {
        set("XMODIFIERS", "@im=" MENU_COMMAND "-at-first-key");
        without_input_method_ = std::getenv("XMODIFIERS") != nullptr;
    }
    // The pointer is hidden, with a blank cursor made from a bitmap, which
    // libXcursor would otherwise look up by the bitmap's hash in every icon
    // theme's directories. Its core cursors leave the themes alone; the setting
    // is read once, as the connection's cursors first meet libXcursor.
    if (!std::getenv("XCURSOR_CORE"))
        set("XCURSOR_CORE", "1");
    // libdbus takes "disabled:" as a bus that is not there, without trying to reach or start one.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !session_bus_in_runtime_directory())
        set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

VideoStartupEnvironment::~VideoStartupEnvironment()
{
    for (const char* name : set_)
        unsetenv(name);
}

void VideoStartupEnvironment::set(const char* name, const std::string& value)
{
    if (setenv(name, value.c_str(), 1) == 0)
        set_.push_back(name);
}

}  // namespace platform
