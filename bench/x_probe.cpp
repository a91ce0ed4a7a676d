// Times a program's window on an X server, for the benchmark scripts:
//   x_probe first-frame RRGGBB PROGRAM [ARG...]
//       starts PROGRAM and prints the milliseconds from its start until its
//       first window is mapped, and until that window's pixel (5, 5) shows
//       RRGGBB ("-": do not wait for a colour); then ends it
//   x_probe release-to-launch TRACE X Y
//       presses the left button at (X, Y) on the screen, releases it, and
//       prints the milliseconds from the release until TRACE (a menu's
//       MENU_TRACE) gets its next "spawn " line
//   x_probe return-to-output PROGRAM [ARG...]
//       starts PROGRAM with its standard output into a pipe, waits for its
//       window to be mapped, presses Return and prints the milliseconds from
//       the key's press (on which dmenu acts) until PROGRAM writes (dmenu: its choice, which the
//       shell that started it then runs); then ends it
//   x_probe output-to-shown TRIALS X Y FILE
//       run as a command on the menu's text screen: writes a reverse-video
//       block to the terminal (its standard output) and writes to FILE the
//       milliseconds until the window titled "menu" shows it at (X, Y), the
//       block cleared again between trials, one line a trial
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto give_up = 10s;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int fail(const char* message)
{
    std::fprintf(stderr, "x_probe: %s\n", message);
    return 1;
}

unsigned long pixel_at(Display* d, Window w, int x, int y)
{
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return ~0ul;
    unsigned long rgb = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return rgb;
}

// Errors of a GetImage on a window that is not viewable yet.
int ignore_error(Display*, XErrorEvent*) { return 0; }

int first_frame(Display* d, const char* colour, char** program)
{
    XSetErrorHandler(ignore_error);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, program[0], nullptr, nullptr, program, environ) != 0)
        return fail("cannot start the program");
    Window mapped = None;
    double mapped_ms = -1;
    while (mapped == None && Clock::now() - start < give_up) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && mapped == None) {
                mapped = e.xmap.window;
                mapped_ms = ms_since(start);
            }
        }
        if (mapped == None)
            std::this_thread::sleep_for(100us);
    }
    double painted_ms = -1;
    if (mapped != None && std::string(colour) != "-") {
        const unsigned long want = std::strtoul(colour, nullptr, 16);
        while (Clock::now() - start < give_up) {
            if (pixel_at(d, mapped, 5, 5) == want) {
                painted_ms = ms_since(start);
                break;
            }
            std::this_thread::sleep_for(100us);
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (mapped == None)
        return fail("no window was mapped");
    std::printf("mapped %.2f painted %.2f\n", mapped_ms, painted_ms);
    return 0;
}

int return_to_output(Display* d, char** program)
{
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, True);
    int output[2];
    if (pipe(output) != 0)
        return fail("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, program[0], &actions, nullptr, program, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (!started)
        return fail("cannot start the program");
    bool mapped = false;
    for (const Clock::time_point start = Clock::now(); !mapped && Clock::now() - start < give_up;) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            mapped = mapped || e.type == MapNotify;
        }
        std::this_thread::sleep_for(1ms);
    }
    // The program grabs the keyboard once mapped: it is given time to.
    std::this_thread::sleep_for(300ms);
    const KeyCode enter = XKeysymToKeycode(d, XK_Return);
    const Clock::time_point start = Clock::now();
    XTestFakeKeyEvent(d, enter, True, CurrentTime);
    XTestFakeKeyEvent(d, enter, False, CurrentTime);
    XFlush(d);
    pollfd p{output[0], POLLIN, 0};
    const bool wrote = mapped && ::poll(&p, 1, static_cast<int>(give_up / 1ms)) > 0;
    const double ms = ms_since(start);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!wrote)
        return fail(mapped ? "the program wrote nothing" : "no window was mapped");
    std::printf("%.2f\n", ms);
    return 0;
}

std::size_t spawn_lines(const std::string& trace)
{
    std::ifstream in(trace);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind("spawn wait ", 0) == 0 || line.rfind("spawn overlay ", 0) == 0;
    return n;
}

int release_to_launch(Display* d, const std::string& trace, int x, int y)
{
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(200ms);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(300ms);
    const std::size_t before = spawn_lines(trace);
    const Clock::time_point start = Clock::now();
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    while (spawn_lines(trace) == before) {
        if (Clock::now() - start > give_up)
            return fail("no command was started");
        std::this_thread::sleep_for(100us);
    }
    std::printf("%.2f\n", ms_since(start));
    return 0;
}

// The window with this name, at or below `under`; None when there is none.
Window window_named(Display* d, Window under, const char* name)
{
    // The name as any encoding holds it (st's is UTF8_STRING, which XFetchName passes over).
    XTextProperty own{};
    if (XGetWMName(d, under, &own) != 0 && own.value != nullptr) {
        const bool same = std::string_view(reinterpret_cast<const char*>(own.value), own.nitems) == name;
        XFree(own.value);
        if (same)
            return under;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(d, under, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == None; ++i)
            found = window_named(d, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

// Waits until the window's pixel at (x, y) is lit (not black) or dark; false after give_up.
bool wait_for_pixel(Display* d, Window w, int x, int y, bool lit)
{
    for (const Clock::time_point start = Clock::now(); Clock::now() - start < give_up;) {
        const unsigned long rgb = pixel_at(d, w, x, y);
        if (rgb != ~0ul && (rgb != 0) == lit)
            return true;
        std::this_thread::sleep_for(100us);
    }
    return false;
}

int output_to_shown(Display* d, int trials, int x, int y, const char* file)
{
    XSetErrorHandler(ignore_error);
    const Window menu = window_named(d, DefaultRootWindow(d), "menu");
    if (menu == None)
        return fail("no window titled menu");
    std::ofstream out(file);
    // Trials start at moments spread over a refresh, not in step with it.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pause_us(0, 20000);
    const auto write_all = [](std::string_view bytes) {
        return ::write(1, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };
    for (int i = 0; i < trials; ++i) {
        if (!write_all("\033[H        ") || !wait_for_pixel(d, menu, x, y, false))
            return fail("the block is not cleared");
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
        if (!write_all("\033[H\033[7m        \033[m"))
            return fail("cannot write to the terminal");
        const Clock::time_point written = Clock::now();
        if (!wait_for_pixel(d, menu, x, y, true))
            return fail("the block is not shown");
        out << ms_since(written) << "\n";
    }
    return out.good() ? 0 : fail("cannot write the file");
}

}  // namespace

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return fail("cannot open the display");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first-frame" && argc > 3)
        return first_frame(d, argv[2], argv + 3);
    if (mode == "release-to-launch" && argc == 5)
        return release_to_launch(d, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "return-to-output" && argc > 2)
        return return_to_output(d, argv + 2);
    if (mode == "output-to-shown" && argc == 6)
        return output_to_shown(d, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    return fail("usage: x_probe first-frame RRGGBB PROGRAM [ARG...] | release-to-launch TRACE X Y | "
                "return-to-output PROGRAM [ARG...] | output-to-shown TRIALS X Y FILE");
}
