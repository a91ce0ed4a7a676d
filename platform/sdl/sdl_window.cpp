#include "platform/sdl/sdl_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/sdl/video_startup.h"
#include "platform/sdl/wayland_session.h"
#include "platform/xlib/x11_session.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* window_title = "menu";

// The display that SDL tries to open, for a message that says which.
std::string display_tried()
{
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver)
        return std::string("the SDL video driver \"") + driver + "\"";
    if (const char* x = std::getenv("DISPLAY"); x && *x)
        return std::string("the X display \"") + x + "\"";
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        return std::string("the Wayland display \"") + wayland + "\"";
    return "a display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string cannot_open(std::string_view reason)
{
    return "cannot open " + display_tried() + " (" + std::string(reason) +
           "); MENU_DISPLAY=headless runs without a display";
}

// The message for a Wayland display that SDL cannot be given.
std::string cannot_open_without_seat()
{
    return "cannot open the Wayland display \"" + wayland::display_name() +
           "\" (it offers no keyboard, mouse or touch screen: the compositor has no seat); "
           "MENU_DISPLAY=headless runs without a display";
}

// Whether SDL_VIDEODRIVER, a list of drivers, names Wayland's.
bool wayland_named()
{
    const char* named = std::getenv("SDL_VIDEODRIVER");
    return named != nullptr && std::string_view(named).find("wayland") != std::string_view::npos;
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when no
// display can be opened; graphics start-up must fail then instead. A driver
// that the user names in SDL_VIDEODRIVER is still used as named.
void prefer_visible_video_drivers(bool without_wayland)
{
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev" || (without_wayland && name == "wayland"))
            continue;
        if (!drivers.empty())
            drivers += ',';
        drivers += name;
    }
    // An empty SDL_VIDEODRIVER names none, and SDL would take it over the hint.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(),
                            named && *named ? SDL_HINT_NORMAL : SDL_HINT_OVERRIDE);
}

}  // namespace

SdlWindow::SdlWindow(const Settings& settings)
    : kiosk_(settings.kiosk),
      fullscreen_(settings.display == DisplayKind::fullscreen),
      fullscreen_wanted_(fullscreen_),
      sizing_(settings.scale),
      frame_(std::chrono::microseconds(1'000'000 / default_refresh_rate))
{
}

SdlWindow::~SdlWindow()
{
    // A lost connection is not spoken to again: the process is ending.
    if (window_ && lost_ && on_x11_) {
        compose_.forget();
        x11::forget_connection_loss(x_window().display);
    }
    if (!window_ || lost_)
        return;
    compose_.close();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

x11::XWindow SdlWindow::x_window() const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ == nullptr || !SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

std::optional<std::string> SdlWindow::create(gfx::Size screen, x11::ConnectionLoss& told)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Wayland lets no client move the pointer. SDL would stand in for a move
    // (its own, after each switch to or from full screen) by locking the
    // pointer and counting its motion from there, and the pointer's place
    // would no longer be where the user sees it.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    const bool seatless = wayland::offers_no_seat();
    if (seatless && wayland_named())
        return cannot_open_without_seat();
    prefer_visible_video_drivers(seatless);
    x11::report_protocol_errors();
    const VideoStartupEnvironment environment;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return seatless && !std::getenv("DISPLAY") ? cannot_open_without_seat() : cannot_open(SDL_GetError());
    on_x11_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    // On X the window's own surface, drawn by us: no 3-D driver, its threads
    // and its memory. SDL's Wayland video has no such surface, and shows the
    // same picture through a texture of a renderer instead.
    if (on_x11_)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // Made hidden, so that it is mapped once, already in its place.
    const gfx::Size windowed = window_size(screen);
    window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowed.width,
                               windowed.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return cannot_open(error);
    }
    if (on_x11_) {
        x11::on_connection_lost(x_window().display, told);
        x_connection_ = ConnectionNumber(x_window().display);
        if (environment.without_input_method())
            compose_.watch(window_);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        frame_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    screen_size_ = screen;
    if (fullscreen_)
        show_full_screen();
    if (auto error = show())
        return error;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    // The X events themselves too, for the window's destruction, which SDL does not tell.
    if (on_x11_)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return std::nullopt;
}

std::optional<std::string> SdlWindow::show_again(gfx::Size screen)
{
    if (lost_)
        return cannot_open("the connection was lost");
    if (screen != screen_size_ && !fullscreen_)
        show_as_window(screen);
    if (auto error = show())
        return error;
    screen_size_ = screen;
    return std::nullopt;
}

// SDL waits for the window to be mapped without end; it is mapped first,
// asked for again should a window manager that is starting lose the request.
std::optional<std::string> SdlWindow::show()
{
    if (auto why = on_x11_ ? x11::map_window(x_window()) : std::nullopt)
        return cannot_open(*why);
    if (lost_)
        return cannot_open("the connection was lost");
    SDL_ShowWindow(window_);
    return std::nullopt;
}

void SdlWindow::hide()
{
    if (!lost_)
        SDL_HideWindow(window_);
}

void SdlWindow::raise()
{
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
}

void SdlWindow::show_title(const std::string& title)
{
    if (lost_ || title == shown_title_)
        return;
    shown_title_ = title;
    SDL_SetWindowTitle(window_, shown_title_.empty() ? window_title : shown_title_.c_str());
}

// A window of its own size: MENU_SCALE's, or the largest that fits the desktop.
gfx::Size SdlWindow::window_size(gfx::Size screen)
{
    SDL_Rect usable{0, 0, screen.width, screen.height};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    return sizing_.window_size({usable.w, usable.h}, screen);
}

gfx::Rect SdlWindow::picture_place(gfx::Size area) const
{
    return picture_rect(area, screen_size_, sizing_.scaling(fullscreen_));
}

void SdlWindow::show_as_window(gfx::Size screen)
{
    const gfx::Size size = window_size(screen);
    SDL_SetWindowSize(window_, size.width, size.height);
    if (covering_) {
        // Without a window manager nothing else gives the window its place back.
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        covering_ = false;
    }
}

// A window manager, or a Wayland compositor, is asked for full screen;
// without one, the window itself is made to cover the display.
void SdlWindow::show_full_screen()
{
    if (!on_x11_ || x11::window_manager_running(x_window())) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0)
        return;
    covering_ = true;
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
}

void SdlWindow::toggle_full_screen()
{
    // A kiosk's screen stays as it is.
    if (!kiosk_)
        fullscreen_wanted_ = !fullscreen_wanted_;
}

void SdlWindow::look_at_screen() { look_at_screen_ = kiosk_ && fullscreen_; }

// Alt+Enter switches once the events that came with it are in, and once the
// last switch has had time to take effect: switches asked for faster than
// the host makes them are merged into one, or none.
bool SdlWindow::switch_if_asked(bool shown)
{
    if (lost_ || !window_ || Clock::now() - switched_ < switch_settle)
        return false;
    if (look_at_screen_ && shown) {
        look_at_screen_ = false;
        switched_ = Clock::now();
        x11::keep_full_screen(x_window());
        return false;
    }
    if (fullscreen_wanted_ == fullscreen_)
        return false;
    switched_ = Clock::now();
    fullscreen_ = fullscreen_wanted_;
    if (fullscreen_) {
        show_full_screen();
    } else {
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            SDL_SetWindowFullscreen(window_, 0);
        show_as_window(screen_size_);
    }
    return true;
}

std::optional<SdlWindow::Clock::duration> SdlWindow::until_switch(Clock::time_point now, bool shown) const
{
    if (fullscreen_wanted_ != fullscreen_ || (look_at_screen_ && shown))
        return std::max<Clock::duration>(switched_ + switch_settle - now, 1ms);
    return std::nullopt;
}

// X11 moves the host's pointer while it is over the window; the click that
// follows without a motion then acts there.
void SdlWindow::warp_pointer(gfx::Point at)
{
    int w = 0, h = 0, left = 0, top = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &left, &top);
    SDL_GetGlobalMouseState(&x, &y);
    if (x < left || y < top || x >= left + w || y >= top + h)
        return;
    const gfx::Point to = window_point(at, picture_place({w, h}), screen_size_);
    SDL_WarpMouseInWindow(window_, to.x, to.y);
}

std::optional<gfx::Point> SdlWindow::host_pointer() const
{
    if (SDL_GetMouseFocus() != window_)
        return std::nullopt;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return screen_point_at(static_cast<float>(x), static_cast<float>(y));
}

gfx::Point SdlWindow::screen_point_at(float x, float y) const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return screen_point({static_cast<int>(x), static_cast<int>(y)}, picture_place({w, h}), screen_size_);
}

}  // namespace platform
