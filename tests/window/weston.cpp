/*
 * Starts a weston process on a private runtime directory and socket, and holds it for as long as
 * the object lives. The constructor does not throw for a failed step it checks: it records the
 * reason in problem_ and leaves pid_ at -1, so callers test running() first. On success it returns
 * only after polling has found the compositor ready, which for the X11 backend also sets output_,
 * the window that pixels() reads. The destructor ends the process.
 */
#include "weston.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace window_test {
namespace {

using namespace std::chrono_literals;

constexpr auto start_limit = 10s;

}  // namespace

Weston::Weston(Backend backend)
{
    if (::access("/usr/bin/weston", X_OK) != 0) {
        problem_ = "weston is not installed (Debian package weston)";
        return;
    }
    if (backend == Backend::x11 && std::getenv("DISPLAY") == nullptr) {
        problem_ = "weston's X11 backend needs a running Xvfb";
        return;
    }
    // weston's X11 backend follows the pointer once it has entered the
    // output window: it starts outside, right of it and below.
    if (backend == Backend::x11 && !xdotool({"mousemove", std::to_string(width + 100), std::to_string(height + 100)})) {
        problem_ = "xdotool cannot move the pointer (Debian package xdotool)";
        return;
    }
    std::vector<std::string> args = {
        "weston",
        backend == Backend::x11 ? "--backend=x11-backend.so" : "--backend=headless-backend.so",
        "--socket=" + socket_,
        "--width=" + std::to_string(width),
        "--height=" + std::to_string(height),
        "--no-config",
        "--idle-time=0",
        "--log=" + (runtime_dir_.path() / "weston.log").string()};
    if (backend == Backend::x11)
        args.push_back("--use-pixman");
    // Inherited Wayland settings are dropped so that weston sees one XDG_RUNTIME_DIR, the private
    // one, where the readiness check looks for the socket.
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (!std::string_view(*e).starts_with("XDG_RUNTIME_DIR=") && !std::string_view(*e).starts_with("WAYLAND_"))
            environment.emplace_back(*e);
    environment.push_back("XDG_RUNTIME_DIR=" + runtime_dir_.path().string());
    // These pointers refer into the strings of args and environment, so both vectors must be
    // complete before this point and stay unchanged until the spawn.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, "weston", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        // A failed spawn may leave any value in pid_; -1 keeps running() false and the destructor
        // idle.
        pid_ = -1;
        problem_ = "cannot start weston";
        return;
    }
    // Ready once its socket is there and, with an output window, the shell
    // has drawn its desktop there.
    const auto ready = [&] {
        if (!std::filesystem::exists(runtime_dir_.path() / socket_))
            return false;
        if (backend == Backend::headless)
            return true;
        if (output_ == 0) {
            const auto found = run_command({"xdotool", "search", "--onlyvisible", "--class", "^Weston Compositor$"});
            // Zero means not found yet, so the next poll searches again; once found, the id is
            // kept.
            output_ = found.status == 0 ? std::strtoul(found.out.c_str(), nullptr, 10) : 0;
        }
        // Samples (512, 758), near the bottom centre: black there counts as not drawn yet.
        return output_ != 0 && window_pixel(output_, width / 2, height - 10) != 0;
    };
    for (const auto deadline = std::chrono::steady_clock::now() + start_limit; !ready();) {
        // With WNOHANG, waitpid returns 0 while weston runs, so an early exit ends the wait before
        // the ten seconds are up.
        if (std::chrono::steady_clock::now() >= deadline || ::waitpid(pid_, nullptr, WNOHANG) != 0) {
            problem_ = "weston did not start: " + test_support::read_file(runtime_dir_.path() / "weston.log");
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

Weston::~Weston()
{
    // The wait below finishes before the members are destroyed, so weston has exited by the time
    // runtime_dir_ goes.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::vector<std::pair<std::string, std::optional<std::string>>> Weston::client_settings() const
{
    return {{"WAYLAND_DISPLAY", socket_},
            {"XDG_RUNTIME_DIR", runtime_dir_.path().string()},
            {"DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt}};
}

std::vector<std::uint32_t> Weston::pixels() const
{
    return output_ == 0 ? std::vector<std::uint32_t>{} : window_area(output_, 0, 0, width, height);
}

}  // namespace window_test
