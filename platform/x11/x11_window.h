// The X11 display's window: made on the connection it is given, shown once
// in its place as a window or full screen (Alt+Enter switches), the
// picture placed in it at a whole-number scale or fitted, the host's
// pointer blank over it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/base/geometry.h"
#include "platform/settings/settings.h"
#include "platform/window/host_window.h"
#include "platform/window/window_sizing.h"
#include "platform/x11/monitor_choice.h"
#include "platform/xlib/x11_session.h"

namespace platform {

class X11Window final : public HostWindow {
public:
    // Over an open connection, of a visual the frames fit, which it closes.
    X11Window(const Settings& settings, ::Display* display, const XVisualInfo& visual);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // Makes the window for a screen of this size, shown; the message when it
    // cannot be. The end of the connection is told to `told` from then on.
    std::optional<std::string> create(gfx::Size screen, x11::ConnectionLoss& told);
    std::optional<std::string> show_again(gfx::Size screen) override;
    void hide() override;
    void raise() override;
    void show_title(const std::string& title) override;

    // Alt+Enter's wish, carried out by switch_if_asked.
    void toggle_full_screen() { fullscreen_wanted_ = !fullscreen_wanted_; }
    bool switch_if_asked(bool shown) override;
    std::optional<Clock::duration> until_switch(Clock::time_point now, bool shown) const override;

    gfx::Rect picture_place(gfx::Size area) const override;
    // The screen point under a window point.
    gfx::Point screen_point_at(int x, int y) const;
    // Puts the host's pointer over this screen point while it is over the window.
    void warp_pointer(gfx::Point at);

    // The server told the window's new size or place.
    void resized(gfx::Size size) { size_ = size; }
    // Frames are paced to the refresh of the monitor the window is on now.
    void follow_monitor();
    gfx::Size size() const { return size_; }

    void mark_lost() { lost_ = true; }
    bool lost() const override { return lost_; }
    bool made() const override { return window_ != None; }
    x11::XWindow x_window() const { return {display_, window_}; }
    gfx::Size screen_size() const override { return screen_size_; }
    Clock::duration frame() const override { return frame_; }

    // The window-manager protocol's message that asks the window to close.
    Atom delete_message() const { return delete_window_; }

private:
    std::optional<std::string> show();
    gfx::Size display_size() const;
    std::optional<gfx::Rect> work_area() const;
    gfx::Rect desktop() const;
    gfx::Size window_size(gfx::Size screen, gfx::Rect desktop)
    {
        return sizing_.window_size({desktop.width(), desktop.height()}, screen);
    }
    void place_centred(gfx::Size size, gfx::Rect desktop);
    void pace_to(std::optional<gfx::Point> shown_at);
    void ask_full_screen(bool on);
    void show_as_window(gfx::Size screen);
    void show_full_screen();

    ::Display* display_;
    XVisualInfo visual_;
    bool fullscreen_;
    bool fullscreen_wanted_;        // Alt+Enter's wish, carried out once the events are in
    bool managed_full_screen_ = false;  // full screen asked of a window manager
    bool covering_ = false;         // full screen made by covering the display, without a window manager
    Clock::time_point switched_{};  // when the last switch was made
    WindowSizing sizing_;

    ::Window window_ = None;
    Colormap colormap_ = None;
    Cursor blank_ = None;
    Atom delete_window_ = None;
    bool lost_ = false;
    gfx::Size size_{};         // the window's, as the server last told it
    gfx::Size screen_size_{};  // of the graphics screen, the last one shown
    Clock::duration frame_;
    std::optional<std::string> shown_title_;
};

}  // namespace platform
