// What a window display needs of an X11 session: whether a window manager
// runs, a window shown without waiting for ever, protocol errors that end
// nothing, and when the connection is lost.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/settings/ending.h"

namespace platform::x11 {

// A window on an X display; a null display where there is none (a window
// off X11).
struct XWindow {
    ::Display* display = nullptr;
    ::Window window = None;
};

// Whether a window manager (one that follows the freedesktop.org window
// manager conventions, as all current ones do) runs on the window's X
// display. False off X11.
bool window_manager_running(XWindow window);

// Maps the window and waits until the server has mapped it. A window
// manager that is still starting may lose the request, and a wait for the
// window would last for ever: the request is made again every quarter
// second, for at most 5 s. Why the window is still not shown then; nothing
// when it is, and off X11, where nothing is done.
std::optional<std::string> map_window(XWindow window);

// From now on, an X protocol error no longer ends the program with status
// 1, as Xlib's own handler does: one about a window that is gone is ignored,
// any other reported. Made before the connection is opened (SDL puts the
// handler it found back when it closes its connection).
void report_protocol_errors();

// What the end of an X connection is told to.
class ConnectionLoss {
public:
    // `server_runs` tells a connection closed by another program (xkill)
    // from a server that ended (killed, or its session ended).
    virtual void connection_lost(const std::string& display, bool server_runs) = 0;

protected:
    ~ConnectionLoss() = default;
};

// How the program ends when the connection is lost: an X server that ended
// with 69; a connection closed by another program while the server runs
// with 75, a failure that a restart mends. The message names the display.
EndRequest ending_of_lost_connection(const std::string& display, bool server_runs);

// From now on, the end of the window's X connection tells `told` (through
// Xlib's user data) with the display's name instead of ending the program.
// Afterwards the connection answers nothing and blocks nothing. Nothing off X11.
void on_connection_lost(::Display* display, ConnectionLoss& told);
// Nothing is told any more, as `told` goes.
void forget_connection_loss(::Display* display);

// Kiosk use: the window is shown and full screen again after a window
// manager (asked by another program, or its own keys) made it leave full
// screen or minimised it. Nothing when it is as it should be, without a
// window manager, or off X11.
void keep_full_screen(XWindow window);

// Whether this event tells that the window was destroyed, which only
// another program does.
bool window_destroyed(const XEvent& event, ::Window window);

}  // namespace platform::x11
