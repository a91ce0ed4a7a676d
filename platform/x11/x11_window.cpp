#include "platform/x11/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/window/window_layout.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_randr.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* window_title = "menu";

Atom atom(::Display* d, const char* name) { return XInternAtom(d, name, False); }

// The first of `count` longs of a property of the root window; nothing when
// it is not there.
std::optional<std::vector<long>> root_cardinals(::Display* d, const char* name, long count)
{
    Atom type = None;
    int format = 0;
    unsigned long got = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<long>> values;
    if (XGetWindowProperty(d, DefaultRootWindow(d), atom(d, name), 0, count, False, XA_CARDINAL, &type, &format,
                           &got, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && got > 0) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.emplace(longs, longs + got);
    }
    if (data)
        XFree(data);
    return values;
}

std::string cannot_open(::Display* d, std::string_view reason)
{
    return "cannot open the X display \"" + std::string(DisplayString(d)) + "\" (" + std::string(reason) +
           "); MENU_DISPLAY=headless runs without a display";
}

}  // namespace

X11Window::X11Window(const Settings& settings, ::Display* display, const XVisualInfo& visual)
    : display_(display),
      visual_(visual),
      fullscreen_(settings.display == DisplayKind::fullscreen),
      fullscreen_wanted_(fullscreen_),
      sizing_(settings.scale),
      frame_(std::chrono::microseconds(1'000'000 / default_refresh_rate))
{
}

X11Window::~X11Window()
{
    // A lost connection is not spoken to again: the process is ending.
    if (lost_) {
        x11::forget_connection_loss(display_);
        return;
    }
    if (window_ != None) {
        XDestroyWindow(display_, window_);
        XFreeCursor(display_, blank_);
        if (colormap_ != None)
            XFreeColormap(display_, colormap_);
    }
    XCloseDisplay(display_);
}

gfx::Size X11Window::display_size() const
{
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

// What the window manager leaves to windows on the current desktop
// (_NET_WORKAREA), within the display; none without one.
std::optional<gfx::Rect> X11Window::work_area() const
{
    const gfx::Rect whole = gfx::Rect::of_size(display_size());
    const long desktop = root_cardinals(display_, "_NET_CURRENT_DESKTOP", 1).value_or(std::vector<long>{0})[0];
    const auto areas = root_cardinals(display_, "_NET_WORKAREA", 4 * (desktop + 1));
    if (!areas || static_cast<long>(areas->size()) < 4 * (desktop + 1))
        return std::nullopt;
    const long* area = areas->data() + 4 * desktop;
    const auto clamp = [](long v) { return static_cast<int>(std::clamp<long>(v, -1, 1L << 20)); };
    const gfx::Rect given =
        gfx::Rect{clamp(area[0]), clamp(area[1]), clamp(area[0] + area[2] - 1), clamp(area[1] + area[3] - 1)}
            .intersected(whole);
    if (given.empty())
        return std::nullopt;
    return given;
}

// The window's scale is chosen for the monitor it opens on, as much of it
// as the window manager leaves.
gfx::Rect X11Window::desktop() const
{
    return desktop_area(x11::monitors(display_), work_area(), gfx::Rect::of_size(display_size()));
}

// Frames are shown at most as often as the monitor that shows this point
// does (the primary one's for none).
void X11Window::pace_to(std::optional<gfx::Point> shown_at)
{
    const auto mode = x11::mode_at(display_, shown_at);
    const double rate = mode ? refresh_rate(*mode).value_or(default_refresh_rate) : default_refresh_rate;
    frame_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rate));
}

void X11Window::follow_monitor()
{
    if (lost_ || window_ == None)
        return;
    ::Window child = None;
    int x = 0, y = 0;
    if (XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), size_.width / 2, size_.height / 2, &x,
                              &y, &child))
        pace_to(gfx::Point{x, y});
}

std::optional<std::string> X11Window::create(gfx::Size screen, x11::ConnectionLoss& told)
{
    x11::on_connection_lost(display_, told);
    ::Display* const d = display_;
    const ::Window root = DefaultRootWindow(d);
    const gfx::Rect desk = desktop();
    const gfx::Size windowed = window_size(screen, desk);
    if (visual_.visual != DefaultVisual(d, DefaultScreen(d)))
        colormap_ = XCreateColormap(d, root, visual_.visual, AllocNone);
    XSetWindowAttributes a{};
    a.colormap = colormap_ != None ? colormap_ : DefaultColormap(d, DefaultScreen(d));
    a.background_pixel = 0;
    a.border_pixel = 0;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   ExposureMask | StructureNotifyMask;
    window_ = XCreateWindow(d, root, desk.left + (desk.width() - windowed.width) / 2,
                            desk.top + (desk.height() - windowed.height) / 2,
                            static_cast<unsigned>(windowed.width), static_cast<unsigned>(windowed.height), 0,
                            visual_.depth, InputOutput, visual_.visual,
                            CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &a);
    size_ = windowed;
    blank_ = blank_cursor(d, window_);
    XDefineCursor(d, window_, blank_);

    // The class a dock matches the window to its desktop entry by.
    XClassHint class_hint{const_cast<char*>(MENU_COMMAND), const_cast<char*>(MENU_COMMAND)};
    XSetClassHint(d, window_, &class_hint);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, window_, &hints);
    // Its size is the user's (MENU_SCALE's, or the largest that fits): a
    // window manager leaves it as it is rather than fitting the frame too
    // into the work area. The place is only the program's: a window manager
    // may put it on the monitor where the user is.
    XSizeHints placed{};
    placed.flags = PPosition | USSize;
    XSetWMNormalHints(d, window_, &placed);
    delete_window_ = atom(d, "WM_DELETE_WINDOW");
    XSetWMProtocols(d, window_, &delete_window_, 1);
    const long pid = getpid();
    XChangeProperty(d, window_, atom(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    show_title("");
    pace_to(std::nullopt);
    screen_size_ = screen;
    if (fullscreen_)
        show_full_screen();
    return show();
}

std::optional<std::string> X11Window::show_again(gfx::Size screen)
{
    if (lost_)
        return cannot_open(display_, "the connection was lost");
    if (screen != screen_size_ && !fullscreen_)
        show_as_window(screen);
    if (auto error = show())
        return error;
    screen_size_ = screen;
    return std::nullopt;
}

// Mapped, and asked for again should a window manager that is starting lose the request.
std::optional<std::string> X11Window::show()
{
    if (auto why = x11::map_window(x_window()))
        return cannot_open(display_, *why);
    if (lost_)
        return cannot_open(display_, "the connection was lost");
    return std::nullopt;
}

// Withdrawn at once, as the window manager is told.
void X11Window::hide()
{
    if (lost_)
        return;
    XWithdrawWindow(display_, window_, DefaultScreen(display_));
    XSync(display_, False);
}

// Raised and given the keyboard: by the window manager where one runs.
void X11Window::raise()
{
    if (lost_)
        return;
    ::Display* const d = display_;
    XRaiseWindow(d, window_);
    if (x11::window_manager_running(x_window())) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = atom(d, "_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from a normal application
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window_, &a) != 0 && a.map_state == IsViewable)
        XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    XFlush(d);
}

void X11Window::show_title(const std::string& title)
{
    if (lost_ || title == shown_title_)
        return;
    shown_title_ = title;
    const std::string shown = title.empty() ? std::string(window_title) : title;
    const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
    const int length = static_cast<int>(shown.size());
    const Atom utf8 = atom(display_, "UTF8_STRING");
    // As Xlib's UTF-8 text property would give it, without reading its
    // locale tables: ASCII is a STRING as it is.
    const bool ascii = std::all_of(shown.begin(), shown.end(), [](char c) { return (c & 0x80) == 0; });
    XChangeProperty(display_, window_, XA_WM_NAME, ascii ? XA_STRING : utf8, 8, PropModeReplace, bytes, length);
    XChangeProperty(display_, window_, atom(display_, "_NET_WM_NAME"), utf8, 8, PropModeReplace, bytes, length);
}

gfx::Rect X11Window::picture_place(gfx::Size area) const
{
    return picture_rect(area, screen_size_, sizing_.scaling(fullscreen_));
}

void X11Window::place_centred(gfx::Size size, gfx::Rect desktop)
{
    XMoveResizeWindow(display_, window_, desktop.left + (desktop.width() - size.width) / 2,
                      desktop.top + (desktop.height() - size.height) / 2,
                      static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
}

void X11Window::show_as_window(gfx::Size screen)
{
    const gfx::Rect desk = desktop();
    const gfx::Size size = window_size(screen, desk);
    if (covering_) {
        // Without a window manager nothing else gives the window its place back.
        place_centred(size, desk);
        covering_ = false;
    } else {
        XResizeWindow(display_, window_, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    }
}

// The window manager's full-screen state: set before the window is first
// mapped, asked for while it is.
void X11Window::ask_full_screen(bool on)
{
    ::Display* const d = display_;
    const Atom state = atom(d, "_NET_WM_STATE");
    const Atom full_screen = atom(d, "_NET_WM_STATE_FULLSCREEN");
    managed_full_screen_ = on;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window_, &a) == 0 || a.map_state == IsUnmapped) {
        if (on)
            XChangeProperty(d, window_, state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&full_screen), 1);
        else
            XDeleteProperty(d, window_, state);
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    e.xclient.data.l[1] = static_cast<long>(full_screen);
    e.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// A window manager is asked for full screen; without one, the window
// itself is made to cover the monitor it opens on.
void X11Window::show_full_screen()
{
    if (x11::window_manager_running(x_window())) {
        ask_full_screen(true);
        return;
    }
    covering_ = true;
    const gfx::Rect monitor = chosen_monitor(x11::monitors(display_), gfx::Rect::of_size(display_size()));
    XMoveResizeWindow(display_, window_, monitor.left, monitor.top, static_cast<unsigned>(monitor.width()),
                      static_cast<unsigned>(monitor.height()));
    XRaiseWindow(display_, window_);
}

// Alt+Enter switches once the events that came with it are in, and once the
// last switch has had time to take effect: switches asked for faster than
// the server makes them are merged into one, or none.
bool X11Window::switch_if_asked(bool)
{
    if (lost_ || window_ == None || Clock::now() - switched_ < switch_settle || fullscreen_wanted_ == fullscreen_)
        return false;
    switched_ = Clock::now();
    fullscreen_ = fullscreen_wanted_;
    if (fullscreen_) {
        show_full_screen();
    } else {
        if (managed_full_screen_)
            ask_full_screen(false);
        show_as_window(screen_size_);
    }
    XFlush(display_);
    return true;
}

std::optional<HostWindow::Clock::duration> X11Window::until_switch(Clock::time_point now, bool) const
{
    if (fullscreen_wanted_ != fullscreen_)
        return std::max<Clock::duration>(switched_ + switch_settle - now, 1ms);
    return std::nullopt;
}

gfx::Point X11Window::screen_point_at(int x, int y) const
{
    return screen_point({x, y}, picture_place(size_), screen_size_);
}

// The click that follows without a motion then acts there.
void X11Window::warp_pointer(gfx::Point at)
{
    ::Window root = None, child = None;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display_, window_, &root, &child, &root_x, &root_y, &x, &y, &buttons) || x < 0 || y < 0 ||
        x >= size_.width || y >= size_.height)
        return;
    const gfx::Point to = window_point(at, picture_place(size_), screen_size_);
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, to.x, to.y);
    XFlush(display_);
}

}  // namespace platform
