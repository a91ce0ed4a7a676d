#include "platform/xlib/compose_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

}  // namespace platform
