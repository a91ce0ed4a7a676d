// A private X server for window tests, and the X tools that drive it.
//
//   window_test::Xvfb x("1600x1200x24");
//   if (!x.running()) GTEST_SKIP() << x.problem();
//   // DISPLAY now names the server: start a window, then
//   auto id = window_test::find_window("menu");
//   window_test::xdotool({"key", "F1"});
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

struct _XDisplay;

namespace window_test {

// Xvfb on a display number of its own choosing, ready for connections. While
// it runs, DISPLAY names it (in this process and every child started after),
// and SDL_VIDEODRIVER and WAYLAND_DISPLAY are unset, so that a window opens
// there whatever the host's environment asks for.
class Xvfb {
public:
    // screen: WIDTHxHEIGHTxDEPTH.
    explicit Xvfb(const std::string& screen = "1024x768x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return pid_ > 0; }
    // Ends the server at once with this signal, as when it is killed or its
    // session ends; DISPLAY keeps naming it.
    void end(int signal);
    const std::string& display() const { return display_; }  // ":N"
    const std::string& problem() const { return problem_; }  // why it is not running

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
    // The environment variables changed while it runs; their old values come
    // back once the server has stopped.
    std::vector<test_support::ScopedEnv> environment_;
};

// openbox on the running server, ready once it has claimed the screen; it
// ends with this object.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string problem_;
};

// A window manager of the test's own on the running server, by the X
// protocol alone: it loses the first request to show a window (as one that
// is still starting may) and grants every later one, as it grants every
// request to move or resize. It ends with this object.
class ForgetfulWindowManager {
public:
    ForgetfulWindowManager();
    ~ForgetfulWindowManager();
    ForgetfulWindowManager(const ForgetfulWindowManager&) = delete;
    ForgetfulWindowManager& operator=(const ForgetfulWindowManager&) = delete;

    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

struct CommandResult {
    int status = -1;  // exit status; -1 when it could not be started or was killed
    std::string out;  // its standard output
};

// Runs a program (found on PATH) with these arguments and waits for it.
CommandResult run_command(const std::vector<std::string>& argv);

// Starts a program without waiting; wait_for() collects its exit status.
pid_t start_command(const std::vector<std::string>& argv);
int wait_for(pid_t pid);

// xdotool with these arguments; true when it succeeded.
bool xdotool(const std::vector<std::string>& args);

// The id of the mapped window with exactly this title, waiting up to `wait`
// for it to appear; 0 when there is none.
unsigned long find_window(const std::string& title,
                          std::chrono::milliseconds wait = std::chrono::seconds(5));

// The id of a top-level window whose _NET_WM_NAME is exactly this title
// (as SDL's message box names itself, which xdotool does not see), waiting
// up to `wait` for it to appear; 0 when there is none.
unsigned long find_top_level(const std::string& title, std::chrono::milliseconds wait);

// The window's pixel at (x, y) as 0xRRGGBB, read from the server;
// 0xFFFFFFFF when it cannot be read (the window is gone or not shown).
std::uint32_t window_pixel(unsigned long window, int x, int y);

// The window's pixels of row y from x on, `count` of them, as 0xRRGGBB;
// none when they cannot be read.
std::vector<std::uint32_t> window_row(unsigned long window, int y, int x, int count);

// The window's pixels of the area from (x, y) on, row by row, as 0xRRGGBB;
// none when they cannot be read.
std::vector<std::uint32_t> window_area(unsigned long window, int x, int y, int width, int height);

// Whether the top-level window that holds `upper` is stacked above the one
// that holds `lower` (a window manager's frames around them, if any).
bool stacked_above(unsigned long upper, unsigned long lower);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;  // on the screen
};
// Where the window is on the screen, and its size; all 0 when it is gone.
Geometry window_geometry(unsigned long window);

// The window's class hint, as "INSTANCE CLASS"; "" when it has none.
std::string window_class(unsigned long window);

// Whether the pointer's image, as the server shows it now, has no pixel
// that is seen (XFIXES); none when the server cannot tell.
std::optional<bool> pointer_blank();

// Covers the window with a white one of the test's own, as another
// program's window raised over it, and takes that away again: the window
// is exposed, and what it shows is what it drew again.
void cover_and_uncover(unsigned long window);

// Asks the window to close, as a window manager's close button does.
void request_close(unsigned long window);

// Asks the window manager, as any program may, to take the window out of
// full screen, or to minimise it.
void request_leave_full_screen(unsigned long window);
void request_minimise(unsigned long window);

// What a window manager does to a window (_NET_WM_STATE, WM_STATE): each
// change from the watch's making on is seen, however soon the next follows.
class WindowStates {
public:
    explicit WindowStates(unsigned long window);
    ~WindowStates();
    WindowStates(const WindowStates&) = delete;
    WindowStates& operator=(const WindowStates&) = delete;

    // Waits up to `limit` for a change since the last wait; true when one came.
    bool wait_for_change(std::chrono::milliseconds limit);
    // Whether the window is mapped, and full screen and not hidden as the
    // window manager says.
    bool full_screen_and_shown() const;

private:
    ::_XDisplay* display_ = nullptr;  // Xlib's Display
    unsigned long window_ = 0;
};

// What the server reports of a window from the watch's start on, in the
// order it did it: the areas drawn in it (the DAMAGE extension) until it
// was unmapped.
class DrawingWatch {
public:
    explicit DrawingWatch(unsigned long window);
    ~DrawingWatch();
    DrawingWatch(const DrawingWatch&) = delete;
    DrawingWatch& operator=(const DrawingWatch&) = delete;

    // Whether the server can report drawing (has DAMAGE); why not.
    bool watching() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // Waits until nothing has been drawn for `quiet` (false when that does
    // not come within `limit`), and forgets what was.
    bool quiet_for(std::chrono::milliseconds quiet, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Takes in what has been reported; true once the window was unmapped.
    bool unmapped();
    // The most rows of one area drawn before the unmapping.
    int tallest_drawing() const { return tallest_; }

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::string problem_;
    int damage_event_ = 0;
    bool unmapped_ = false;
    int tallest_ = 0;
};

}  // namespace window_test
