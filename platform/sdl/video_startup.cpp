#include "platform/sdl/video_startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

bool is_directory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing directory of an absolute path, private to the user;
// whether the path is then a directory that libX11 takes as the user's own
// (owned by them, written by no one else).
bool make_private_directory(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0022) == 0;
}

// Whether libdbus finds a session bus without being told its address: the
// user's bus socket of systemd's and dbus-broker's sessions.
bool session_bus_in_runtime_directory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

std::string compose_cache_directory(const std::string& home, const char* xdg_cache_home)
{
    const std::string cache =
        xdg_cache_home && *xdg_cache_home == '/' ? std::string(xdg_cache_home) : home + "/.cache";
    const std::string directory = cache + "/" MENU_COMMAND "/compose";
    return make_private_directory(directory) ? directory : "";
}

// libX11 keeps the table for a user who runs it with their own rights,
// root excepted, in XCOMPOSECACHE, else in ~/.compose-cache if it is there.
std::string compose_cache_to_name()
{
    const char* home = std::getenv("HOME");
    if (geteuid() != 0 && getuid() == geteuid() && getgid() == getegid() && !std::getenv("XCOMPOSECACHE") && home &&
        *home == '/' && !is_directory(std::string(home) + "/.compose-cache"))
        return compose_cache_directory(home, std::getenv("XDG_CACHE_HOME"));
    return "";
}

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
