#include "platform/xlib/x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/settings/ending.h"

namespace platform::x11 {
namespace {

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

int quiet_io_error(Display*) { return 0; }

// Xlib's own handler would end the program with status 1 at the first
// protocol error. A request that names a window gone meanwhile (a full-screen
// switch still on its way as the window closes) is harmless; any other error
// is reported, and the program goes on.
int report_protocol_error(Display* d, XErrorEvent* e)
{
    if (e->error_code == BadWindow || e->error_code == BadDrawable)
        return 0;
    char text[160] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    report(std::string("X error of request ") + std::to_string(e->request_code) + ": " + text);
    return 0;
}

// Whether the display takes a new connection within a second: one that
// hangs counts as ended, and its attempt is left to the process's end.
bool server_answers(const std::string& name)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = answer->get_future();
    std::thread([name, answer] {
        Display* d = XOpenDisplay(name.c_str());
        answer->set_value(d != nullptr);
        if (d != nullptr)
            XCloseDisplay(d);
    }).detach();
    using namespace std::chrono_literals;
    return answered.wait_for(1s) == std::future_status::ready && answered.get();
}

void connection_ended(Display* d, void* told)
{
    if (told == nullptr)
        return;
    const std::string name = DisplayString(d);
    static_cast<ConnectionLoss*>(told)->connection_lost(name, server_answers(name));
}

}  // namespace

bool window_manager_running(XWindow window)
{
    Display* d = window.display;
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

std::optional<std::string> map_window(XWindow window)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    constexpr auto limit = 5s;  // the window manager is given this long to show the window
    Display* const d = window.display;
    const Window w = window.window;
    if (d == nullptr)
        return std::nullopt;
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
                return std::nullopt;
            if (XQLength(d) != queued)
                continue;  // read with the answer: the connection would not tell of it again
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(again - Clock::now());
            pollfd connection{ConnectionNumber(d), POLLIN, 0};
            ::poll(&connection, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1)));
        }
    }
    if (mapped())
        return std::nullopt;
    return "the window manager did not show the window within " + std::to_string(limit.count()) + " s";
}

EndRequest ending_of_lost_connection(const std::string& display, bool server_runs)
{
    if (server_runs)
        return {ExitStatus::ended_from_outside, "the connection to the display \"" + display + "\" was closed"};
    return {ExitStatus::ended, "lost the display \"" + display + "\": its X server ended"};
}

void report_protocol_errors() { XSetErrorHandler(report_protocol_error); }

void on_connection_lost(Display* d, ConnectionLoss& told)
{
    if (d == nullptr)
        return;
    // The handler Xlib calls first only reports; the exit handler would end
    // the program, and instead hands the loss to the display.
    XSetIOErrorHandler(quiet_io_error);
    XSetIOErrorExitHandler(d, connection_ended, &told);
}

void forget_connection_loss(Display* d)
{
    if (d != nullptr)
        XSetIOErrorExitHandler(d, connection_ended, nullptr);
}

bool window_destroyed(const XEvent& e, Window window)
{
    return e.type == DestroyNotify && e.xdestroywindow.window == window;
}

void keep_full_screen(XWindow x)
{
    if (x.display == nullptr || !window_manager_running(x))
        return;
    Display* const d = x.display;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, x.window, &a) == 0)
        return;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom full_screen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    bool is_full_screen = false, is_hidden = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, x.window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            is_full_screen = is_full_screen || atoms[i] == full_screen;
            is_hidden = is_hidden || atoms[i] == hidden;
        }
    }
    if (data)
        XFree(data);
    // A minimised window is unmapped; a request to map it shows it again.
    if (a.map_state != IsViewable || is_hidden)
        XMapRaised(d, x.window);
    if (!is_full_screen) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = x.window;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // add
        e.xclient.data.l[1] = static_cast<long>(full_screen);
        e.xclient.data.l[3] = 1;  // from a normal application
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XFlush(d);
}

}  // namespace platform::x11
