#include "platform/x11_session.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <string>

#include "platform/ending.h"

namespace platform::x11 {
namespace {

// The X display and window of an SDL window; a null display off X11.
struct XWindow {
    Display* display = nullptr;
    Window window = None;
};

XWindow x_window_of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// The window that a property of `owner` names, or None.
Window window_property(Display* d, Window owner, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(d, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return named;
}

// Errors of a request that may name a window that is gone.
int ignore_error(Display*, XErrorEvent*) { return 0; }

void (*lost_handler)(const std::string&) = nullptr;
bool lost_once = false;

int quiet_io_error(Display*) { return 0; }

// Xlib's own handler would end the program with status 1 at the first
// protocol error. A request that names a window gone meanwhile (a full-screen
// switch still on its way as the window closes) is harmless; any other error
// is reported, and the program goes on.
int report_protocol_error(Display* d, XErrorEvent* e)
{
    if (e->error_code == BadWindow)
        return 0;
    char text[160] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    report(std::string("X error of request ") + std::to_string(e->request_code) + ": " + text);
    return 0;
}

void connection_ended(Display* d, void*)
{
    if (lost_once || lost_handler == nullptr)
        return;
    lost_once = true;
    lost_handler(DisplayString(d));
}

}  // namespace

bool window_manager_running(SDL_Window* window)
{
    Display* d = x_window_of(window).display;
    if (d == nullptr)
        return false;
    // A running manager names its own check window, which names itself;
    // one that was killed leaves the root's property naming a window that is gone.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = window_property(d, DefaultRootWindow(d), check);
    if (named == None)
        return false;
    XSync(d, False);
    auto previous = XSetErrorHandler(ignore_error);
    const Window self = window_property(d, named, check);
    XSync(d, False);
    XSetErrorHandler(previous);
    return self == named;
}

bool map_window(SDL_Window* window, std::chrono::milliseconds limit)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    const XWindow x = x_window_of(window);
    Display* const d = x.display;
    const Window w = x.window;
    if (d == nullptr)
        return true;
    const auto mapped = [&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, w, &a) != 0 && a.map_state != IsUnmapped;
    };
    // The map's notice comes on the connection: it is waited for there, and
    // anything else that comes in the meantime only leads to another look.
    for (const auto end = Clock::now() + limit; Clock::now() < end;) {
        XMapRaised(d, w);
        for (const auto again = Clock::now() + 250ms; Clock::now() < again;) {
            const int queued = XQLength(d);
            if (mapped())
                return true;
            if (XQLength(d) != queued)
                continue;  // read with the answer: the connection would not tell of it again
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(again - Clock::now());
            pollfd connection{ConnectionNumber(d), POLLIN, 0};
            ::poll(&connection, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1)));
        }
    }
    return mapped();
}

void report_protocol_errors() { XSetErrorHandler(report_protocol_error); }

int connection_descriptor(SDL_Window* window)
{
    Display* d = x_window_of(window).display;
    return d == nullptr ? -1 : ConnectionNumber(d);
}

void on_connection_lost(SDL_Window* window, void (*lost)(const std::string& display))
{
    Display* d = x_window_of(window).display;
    if (d == nullptr)
        return;
    lost_handler = lost;
    lost_once = false;
    // The handler Xlib calls first only reports; the exit handler would end
    // the program, and instead hands the loss to the display.
    XSetIOErrorHandler(quiet_io_error);
    XSetIOErrorExitHandler(d, connection_ended, nullptr);
}

}  // namespace platform::x11
