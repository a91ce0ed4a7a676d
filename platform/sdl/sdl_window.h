// The SDL display's window: made hidden and shown once in its place, as a
// window or full screen (Alt+Enter switches), the picture placed in it at
// a whole-number scale or fitted, and what the host's connection tells of it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/base/geometry.h"
#include "platform/sdl/x11_compose.h"
#include "platform/settings/settings.h"
#include "platform/window/host_window.h"
#include "platform/window/window_sizing.h"
#include "platform/xlib/x11_session.h"

namespace platform {

class SdlWindow final : public HostWindow {
public:

    explicit SdlWindow(const Settings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL's video and makes the window for a screen of this size,
    // shown; the message when it cannot be. On X11 the end of the
    // connection is told to `told` from then on.
    std::optional<std::string> create(gfx::Size screen, x11::ConnectionLoss& told);
    // Shows the window again for a screen of this size.
    std::optional<std::string> show_again(gfx::Size screen) override;
    void hide() override;
    // The user goes on at once, without clicking the window first.
    void raise() override;
    void show_title(const std::string& title) override;

    // Alt+Enter's wish, carried out by switch_if_asked; a kiosk's screen stays as it is.
    void toggle_full_screen();
    // The window was hidden, moved or resized: in kiosk use, undone.
    void look_at_screen();
    // Switches to or from full screen when asked (`shown`: the window shows
    // a picture); true when it did, and the whole picture is to be drawn again.
    bool switch_if_asked(bool shown) override;
    // How long until a switch asked for may be made; nothing when none is.
    std::optional<Clock::duration> until_switch(Clock::time_point now, bool shown) const override;

    // Where the graphics screen is placed in a window area of this size.
    gfx::Rect picture_place(gfx::Size area) const override;
    // The screen point under a window point.
    gfx::Point screen_point_at(float x, float y) const;
    // Puts the host's pointer over this screen point, where the host lets a
    // program move it (X11) and the pointer is over the window.
    void warp_pointer(gfx::Point at);
    // Where the host lets no program move its pointer: the screen point under
    // it, while it is over the window.
    std::optional<gfx::Point> host_pointer() const;

    // The connection to the display, or the window, has ended: SDL is not called again.
    void mark_lost() { lost_ = true; }
    bool lost() const override { return lost_; }

    SDL_Window* sdl() const { return window_; }
    // The window on its X display; a null display off X11.
    x11::XWindow x_window() const;
    bool made() const override { return window_ != nullptr; }
    bool on_x11() const { return on_x11_; }
    // The X connection's descriptor, to wait on for the host's events; -1 off X11.
    int x_connection() const { return x_connection_; }
    gfx::Size screen_size() const override { return screen_size_; }
    // The display's refresh interval.
    Clock::duration frame() const override { return frame_; }

private:
    std::optional<std::string> show();
    gfx::Size window_size(gfx::Size screen);
    void show_as_window(gfx::Size screen);
    void show_full_screen();

    const bool kiosk_;
    bool fullscreen_;
    bool fullscreen_wanted_;          // Alt+Enter's wish, carried out once the events are in
    bool covering_ = false;           // full screen made by covering the display, without a window manager
    Clock::time_point switched_{};    // when the last switch was made
    bool look_at_screen_ = false;     // kiosk use: the window changed, and may have to be full screen again
    WindowSizing sizing_;

    SDL_Window* window_ = nullptr;
    bool on_x11_ = false;    // the window is on an X display (else Wayland's, or another)
    int x_connection_ = -1;  // the X connection's descriptor; -1 off X11
    bool lost_ = false;
    x11::ComposeAtFirstKey compose_;  // where SDL's video started without an input method
    gfx::Size screen_size_{};  // of the graphics screen, the last one shown
    Clock::duration frame_;
    std::string shown_title_;
};

}  // namespace platform
