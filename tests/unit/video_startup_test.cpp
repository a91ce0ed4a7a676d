// What SDL's video start-up is given in the environment: the compiled
// Compose table's directory, made private to the user, no input method,
// libXcursor's core cursors, and no session bus to launch where none is named; all of it only
// while the video starts.
#include "platform/sdl/video_startup.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/xlib/compose_cache.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;

std::optional<std::string> env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

unsigned mode_of(const fs::path& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The directory is the command's own, compose in it, under the cache home.
TEST(ComposeCacheDirectory, IsMadePrivateUnderTheCacheHome)
{
    test_support::ScratchDir home;
    const struct {
        std::optional<std::string> xdg_cache_home;
        fs::path cache_home;  // the one taken
    } cases[] = {
        {std::nullopt, home / ".cache"},
        {(home / "elsewhere").string(), home / "elsewhere"},
        {"relative/cache", home / ".cache"},  // only an absolute path is taken
    };
    for (const auto& c : cases) {
        const fs::path made =
            compose_cache_directory(home.path().string(), c.xdg_cache_home ? c.xdg_cache_home->c_str() : nullptr);
        EXPECT_EQ(made.filename(), "compose");
        EXPECT_EQ(made.parent_path().parent_path(), c.cache_home);
        EXPECT_EQ(mode_of(made), 0700u) << made;
        EXPECT_EQ(mode_of(made.parent_path()), 0700u) << "each directory made is private";
    }
}

TEST(ComposeCacheDirectory, IsNoneWhereOthersMayWriteToItOrItCannotBeMade)
{
    test_support::ScratchDir home;
    const fs::path made = compose_cache_directory(home.path().string(), nullptr);
    ASSERT_FALSE(made.empty());
    fs::permissions(made, fs::perms::group_write, fs::perm_options::add);
    EXPECT_EQ(compose_cache_directory(home.path().string(), nullptr), "") << "libX11 would not use it";

    test_support::write_file(home / "file", "");
    EXPECT_EQ(compose_cache_directory((home / "file").string(), nullptr), "");
}

// Where the user set nothing, SDL's video is given these only while it
// starts (no command started later inherits them); a value the user set is
// kept.
struct StartupVariable {
    const char* name;
    const char* while_starting;
    const char* users;
};

TEST(VideoStartupEnvironment, GivesWhatTheUserLeftUnsetOnlyWhileTheVideoStarts)
{
    ScopedEnv runtime_dir("XDG_RUNTIME_DIR", std::nullopt);  // no session bus there either
    const StartupVariable variables[] = {
        // the window's class: the command's name
        {"SDL_VIDEO_X11_WMCLASS", MENU_COMMAND, "mine"},
        {"SDL_VIDEO_WAYLAND_WMCLASS", MENU_COMMAND, "mine"},
        // the blank pointer made without a look through the icon themes
        {"XCURSOR_CORE", "1", "0"},
        // no session bus to launch where none is named
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:", "unix:path=/run/user/1000/bus"},
    };
    for (const StartupVariable& v : variables) {
        SCOPED_TRACE(v.name);
        {
            ScopedEnv unset(v.name, std::nullopt);
            {
                const VideoStartupEnvironment environment;
                EXPECT_EQ(env(v.name), v.while_starting);
            }
            EXPECT_EQ(env(v.name), std::nullopt) << "commands started later do not inherit it";
        }
        ScopedEnv users(v.name, v.users);
        const VideoStartupEnvironment environment;
        EXPECT_EQ(env(v.name), v.users);
    }
}

// SDL's X11 video starts without an input method (the window opens one at
// its first key), unless the user names one.
TEST(VideoStartupEnvironment, NamesNoInputMethodWhileTheVideoStartsWhereTheUserNamesNone)
{
    {
        ScopedEnv unset("XMODIFIERS", std::nullopt);
        {
            const VideoStartupEnvironment environment;
            EXPECT_TRUE(environment.without_input_method());
            ASSERT_NE(env("XMODIFIERS"), std::nullopt);
            EXPECT_EQ(env("XMODIFIERS")->rfind("@im=", 0), 0u) << *env("XMODIFIERS");
            EXPECT_NE(env("XMODIFIERS"), "@im=none") << "that is the Compose table's";
        }
        EXPECT_EQ(env("XMODIFIERS"), std::nullopt) << "commands started later do not inherit it";
    }
    ScopedEnv users("XMODIFIERS", "@im=ibus");
    const VideoStartupEnvironment environment;
    EXPECT_FALSE(environment.without_input_method());
    EXPECT_EQ(env("XMODIFIERS"), "@im=ibus");
}

// systemd's and dbus-broker's sessions name no address: libdbus finds the
// user's bus in the runtime directory, and it is left to find it.
TEST(VideoStartupEnvironment, LeavesTheSessionBusOfTheRuntimeDirectory)
{
    test_support::ScratchDir runtime;
    const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (runtime / "bus").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(bus, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ScopedEnv runtime_dir("XDG_RUNTIME_DIR", runtime.path().string());
    ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    {
        const VideoStartupEnvironment environment;
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), std::nullopt);
    }
    close(bus);
}

TEST(VideoStartupEnvironment, GivesTheComposeCacheOnlyToAUserWithTheirOwnRights)
{
    test_support::ScratchDir home;
    ScopedEnv home_env("HOME", home.path().string());
    ScopedEnv xdg("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv unset("XCOMPOSECACHE", std::nullopt);
    {
        const VideoStartupEnvironment environment;
        // libX11 reads no cache directory of a user's for root.
        EXPECT_EQ(env("XCOMPOSECACHE"), geteuid() == 0 ? std::nullopt
                                                        : std::optional(compose_cache_directory(home.path().string(), nullptr)));
    }
    EXPECT_EQ(env("XCOMPOSECACHE"), std::nullopt);

    ScopedEnv users("XCOMPOSECACHE", "/somewhere");
    const VideoStartupEnvironment environment;
    EXPECT_EQ(env("XCOMPOSECACHE"), "/somewhere");
}

}  // namespace
}  // namespace platform
