// What the SDL display needs of an X11 session that SDL does not give:
// whether a window manager runs, a window shown without waiting for ever,
// the connection's descriptor to wait on, and when the connection is lost.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <string>

namespace platform::x11 {

// Whether a window manager (one that follows the freedesktop.org window
// manager conventions, as all current ones do) runs on the window's X
// display. False off X11.
bool window_manager_running(SDL_Window* window);

// Maps the window and waits until the server has mapped it. A window
// manager that is still starting may lose the request, and SDL would wait
// for the window for ever: the request is made again every quarter second,
// for at most `limit`. False when the window is still not mapped then; true
// off X11, where nothing is done.
bool map_window(SDL_Window* window, std::chrono::milliseconds limit);

// The descriptor of the window's X connection, readable when events come,
// for a wait on other descriptors too; -1 off X11.
int connection_descriptor(SDL_Window* window);

// From now on, an X protocol error no longer ends the program with status
// 1, as Xlib's own handler does: one about a window that is gone is ignored,
// any other reported. Made before SDL opens its connection, as SDL puts the
// handler it found back when it closes the connection.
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

// From now on, the end of the window's X connection tells `told` (through
// Xlib's user data) with the display's name instead of ending the program.
// Afterwards the connection answers nothing and blocks nothing. Nothing off X11.
void on_connection_lost(SDL_Window* window, ConnectionLoss& told);
// Nothing is told any more, as `told` goes.
void forget_connection_loss(SDL_Window* window);

// Kiosk use: the window is shown and full screen again after a window
// manager (asked by another program, or its own keys) made it leave full
// screen or minimised it. Nothing when it is as it should be, without a
// window manager, or off X11.
void keep_full_screen(SDL_Window* window);

// Whether this SDL_SYSWMEVENT (SDL gives them once they are enabled) tells
// that the window was destroyed, which only another program does.
bool window_destroyed(const SDL_SysWMmsg& message, SDL_Window* window);

}  // namespace platform::x11
