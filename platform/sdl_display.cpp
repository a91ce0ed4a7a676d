#include "platform/sdl_display.h"

#include <SDL.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ending.h"
#include "platform/palette.h"
#include "platform/picture_scaler.h"
#include "platform/poll_pacer.h"
#include "platform/pty_session.h"
#include "platform/runtime.h"
#include "platform/sdl_controller.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_terminal_keys.h"
#include "platform/square_wave.h"
#include "platform/wayland_session.h"
#include "platform/window_layout.h"
#include "platform/x11_session.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* window_title = "menu";
constexpr int default_refresh_rate = 60;   // when the display does not tell its own
constexpr auto pump_interval = 1ms;        // host events are taken in at least this often
constexpr int unpaced_check_every = 256;   // requests between looks at the clock when unpaced
constexpr auto key_wait_slice = 1s;        // getch and the text screen look at the clock this often
constexpr auto unwatched_events = 10ms;    // without a descriptor for the host's events, they are taken in this often
constexpr auto switch_settle = 100ms;      // a switch to or from full screen is given this long to take effect
constexpr auto map_limit = 5s;             // the window manager is given this long to show the window
// The pixel format that pictures are made in when the window's own is not
// one of 32 bits; they are then converted into it.
constexpr Uint32 staging_format = SDL_PIXELFORMAT_ARGB8888;

unsigned button_bit(Uint8 sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return left_button;
    case SDL_BUTTON_RIGHT: return right_button;
    case SDL_BUTTON_MIDDLE: return middle_button;
    default: return 0;
    }
}

// Keys and button presses that came before the menu was painted (a second
// Enter at the wait prompt, say) choose nothing: a button held down through
// them is seen up until it is released.
void drop_keys_and_buttons()
{
    Input& input = runtime().input;
    input.keys = {};
    PointerInput& pointer = input.pointer;
    pointer.latched = 0;
    pointer.swallowed |= pointer.held;
    pointer.presses = {};
    pointer.releases = {};
}

void push_key(DosKey key)
{
    KeyQueue& keys = runtime().input.keys;
    if (key.extended)
        keys.push_extended(key.code);
    else
        keys.push_ordinary(key.code);
}

int whole_ms(Clock::duration d)
{
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 1, 1000));
}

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

// The window's class and instance (X11) and application id (Wayland) are
// the installed command's name, which its desktop entry gives as
// StartupWMClass. SDL reads them from the environment as its video starts;
// they are set for that span alone, so that no command inherits them, and
// a value the user set is kept.
class WindowClassForStartup {
public:
    WindowClassForStartup()
    {
        for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
            if (std::getenv(name) == nullptr && setenv(name, MENU_COMMAND, 1) == 0)
                set_.push_back(name);
    }
    ~WindowClassForStartup()
    {
        for (const char* name : set_)
            unsetenv(name);
    }
    WindowClassForStartup(const WindowClassForStartup&) = delete;
    WindowClassForStartup& operator=(const WindowClassForStartup&) = delete;

private:
    std::vector<const char*> set_;
};

// A new window surface is fresh shared memory: its pages are claimed in one
// call, rather than by a fault each while the first picture is written
// (half the time of a first picture at 1280 x 960). Without the call (a
// kernel before 5.14) they are claimed as before.
void claim_pages(const SDL_Surface& surface)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(surface.pixels) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(surface.pixels) +
                     static_cast<std::uintptr_t>(surface.pitch) * static_cast<std::uintptr_t>(surface.h);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

class SdlDisplay final : public Display {
public:
    explicit SdlDisplay(const Settings& settings)
        : fullscreen_(settings.display == DisplayKind::fullscreen),
          fullscreen_wanted_(fullscreen_),
          scale_(settings.scale),
          pacer_(settings.poll_rate),
          check_every_(settings.poll_rate > 0 ? static_cast<int>(std::clamp(settings.poll_rate / 2000, 1L, 1000L))
                                      : unpaced_check_every)
    {
    }
    ~SdlDisplay() override;

    std::optional<std::string> open(gfx::Size size) override;
    void close() override;
    void finish_close() override;
    void serve(InputRequest request) override;
    void sleep(int ms) override;
    void tone(int hz) override { speaker_.play(hz); }
    void place_pointer(gfx::Point at, bool follow_host) override;
    void serve_line() override { serve_text(nullptr); }
    void serve_command(const PtySession& command) override { serve_text(&command); }

private:
    std::optional<std::string> create_window(gfx::Size size);
    std::optional<std::string> show_window();
    gfx::Size window_size(gfx::Size screen);
    Scaling scaling() const;
    int held_scale(gfx::Size area, gfx::Size screen);
    void show_as_window(gfx::Size screen);
    void show_full_screen();
    void switch_screen_if_asked();
    bool take_events();
    bool handle(const SDL_Event& e);
    bool request_close();
    bool window_event(const SDL_WindowEvent& e);
    bool key_down(const SDL_KeyboardEvent& e);
    bool text_input(const SDL_TextInputEvent& e);
    bool mouse_motion(const SDL_MouseMotionEvent& e);
    bool mouse_button(const SDL_MouseButtonEvent& e);
    bool mouse_wheel(const SDL_MouseWheelEvent& e);
    bool finger(const SDL_TouchFingerEvent& e);
    bool wait_events(Clock::time_point until, bool until_input);
    void serve_text(const PtySession* command);
    Clock::duration until_due(Clock::time_point now, Clock::duration wait) const;
    Clock::duration until_next_look(Clock::time_point now) const;
    bool on_text_screen() const;
    void wait_for_key();
    void pace(Clock::time_point now);
    void wait_for_host(Clock::time_point until);
    void restart_pacing(Clock::time_point now);
    bool changed() const;
    Clock::duration until_present_due(Clock::time_point now) const;
    void present_if_due();
    void present();
    void send_rows(SDL_Surface* surface, const std::vector<std::uint8_t>& shown, int first, int last,
                   std::vector<SDL_Rect>& sent);
    gfx::Rect picture_place(gfx::Size window) const;
    gfx::Point screen_point_at(float x, float y) const;

    static void connection_lost(const std::string& display, bool server_runs);
    bool window_gone(ExitStatus status, const std::string& message);
    static SdlDisplay* current_;  // the display whose connection is watched

    bool fullscreen_;
    bool fullscreen_wanted_;          // Alt+Enter's wish, carried out once the events are in
    bool covering_ = false;           // full screen made by covering the display, without a window manager
    Clock::time_point switched_{};    // when the last switch was made
    bool look_at_screen_ = false;     // kiosk use: the window changed, and may have to be full screen again
    ScaleSetting scale_;
    bool window_fit_ = false;         // the window fits the picture to itself, as MENU_SCALE=fit does
    bool scale_noted_ = false;        // the note that MENU_SCALE was held is given once

    SDL_Window* window_ = nullptr;
    bool on_x11_ = false;    // the window is on an X display (else Wayland's, or another)
    int x_connection_ = -1;  // the X connection's descriptor; -1 off X11
    bool lost_ = false;  // the connection to the display, or the window, has ended: SDL is not called again
    bool open_ = false;
    bool drop_early_input_ = false;  // kiosk use: graphics opened, and the menu's first poll is still to come
    std::optional<Clock::time_point> hide_at_;  // a close left the window to be hidden then
    gfx::Size screen_size_{};  // of the graphics screen, the last one opened
    Clock::duration frame_ = std::chrono::microseconds(1'000'000 / default_refresh_rate);
    Clock::time_point last_present_{};
    Clock::time_point last_pump_{};

    // What the window holds: the surface it was drawn on, which picture
    // (graphics, or the text screen) and its size, its place there and how
    // it is scaled, the pixel of each colour number (colour 0 the
    // background's), and the colour numbers shown.
    SDL_Surface* surface_ = nullptr;
    gfx::Size surface_size_{};
    bool shown_text_ = false;
    gfx::Size shown_size_{};
    gfx::Rect place_{};
    PictureScaler scaler_;
    PixelPalette palette_{};
    std::vector<std::uint8_t> staging_;  // for a window surface not of 32 bits
    std::vector<std::uint8_t> shown_;
    std::uint64_t shown_generation_ = 0;
    int shown_background_ = -1;
    std::string shown_title_;
    std::uint64_t shown_overlay_ = 0;
    std::pair<int, int> shown_pointer_rows_{0, -1};  // the rows the pointer covers in the window
    bool redraw_ = true;  // draw the whole window again (shown, resized, switched)
    bool resend_ = false; // send the whole window again (exposed)

    PollCounter polls_;
    PollPacer pacer_;
    unsigned long long owed_ = 0;  // polls let through without a look, for the time a wait stood for
    bool events_waiting_ = false;  // a wait for the host ended with its events not yet taken in
    int check_every_;              // requests between looks at the clock
    int requests_ = 0;             // ... since the last look

    SquareWave speaker_;
    GameControllers controllers_;  // kiosk use only
};

SdlDisplay* SdlDisplay::current_ = nullptr;

SdlDisplay::~SdlDisplay()
{
    if (current_ == this)
        current_ = nullptr;
    // A lost connection is not spoken to again: the process is ending.
    if (!window_ || lost_)
        return;
    finish_close();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The server went away: the program ends at the next input service, as
// when the window is closed, with a message that names the display. A
// connection closed by another program while the server runs ends it as
// a failure that a restart mends.
void SdlDisplay::connection_lost(const std::string& display, bool server_runs)
{
    if (current_ == nullptr)
        return;
    if (server_runs)
        current_->window_gone(ExitStatus::ended_from_outside,
                              "the connection to the display \"" + display + "\" was closed");
    else
        current_->window_gone(ExitStatus::ended, "lost the display \"" + display + "\": its X server ended");
}

// The window can no longer be shown: the program ends at the next input service.
bool SdlDisplay::window_gone(ExitStatus status, const std::string& message)
{
    lost_ = true;
    open_ = false;
    runtime().input.end_request = EndRequest{status, message};
    return true;
}

std::optional<std::string> SdlDisplay::open(gfx::Size size)
{
    if (lost_)
        return cannot_open("the connection was lost");
    if (!window_) {
        if (auto error = create_window(size))
            return error;
    } else {
        if (size != screen_size_ && !fullscreen_)
            show_as_window(size);
        if (auto error = show_window())
            return error;
    }
    screen_size_ = size;
    hide_at_.reset();  // shown again before it was hidden: it stays
    // Back from a command: the user goes on at once, without clicking the window first.
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    open_ = true;
    drop_early_input_ = runtime().settings.kiosk;
    redraw_ = true;
    restart_pacing(Clock::now());
    return std::nullopt;
}

std::optional<std::string> SdlDisplay::create_window(gfx::Size size)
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
    if (WindowClassForStartup window_class; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return seatless && !std::getenv("DISPLAY") ? cannot_open_without_seat() : cannot_open(SDL_GetError());
    on_x11_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    // On X the window's own surface, drawn by us: no 3-D driver, its threads
    // and its memory. SDL's Wayland video has no such surface, and shows the
    // same picture through a texture of a renderer instead.
    if (on_x11_)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // Made hidden, so that it is mapped once, already in its place.
    const gfx::Size windowed = window_size(size);
    window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowed.width,
                               windowed.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return cannot_open(error);
    }
    current_ = this;
    if (on_x11_) {
        x11::on_connection_lost(window_, connection_lost);
        x_connection_ = x11::connection_descriptor(window_);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        frame_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    screen_size_ = size;
    if (fullscreen_)
        show_full_screen();
    if (auto error = show_window())
        return error;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    // The X events themselves too, for the window's destruction, which SDL does not tell.
    if (on_x11_)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (runtime().settings.kiosk)
        controllers_.start();
    return std::nullopt;
}

// SDL waits for the window to be mapped without end; it is mapped first,
// asked for again should a window manager that is starting lose the request.
std::optional<std::string> SdlDisplay::show_window()
{
    if (on_x11_ && !x11::map_window(window_, map_limit))
        return cannot_open("the window manager did not show the window within " +
                           std::to_string(map_limit.count()) + " s");
    if (lost_)
        return cannot_open("the connection was lost");
    SDL_ShowWindow(window_);
    return std::nullopt;
}

// The largest whole number at which the screen fits in the area, held to
// MENU_SCALE's; a MENU_SCALE larger than fits is noted once.
int SdlDisplay::held_scale(gfx::Size area, gfx::Size screen)
{
    const int fits = fitting_scale(area, screen);
    if (scale_.times == 0)
        return fits;
    if (scale_.times > fits && !scale_noted_) {
        scale_noted_ = true;
        report("MENU_SCALE is larger than fits on the screen (" +
               std::to_string(area.width) + " x " + std::to_string(area.height) + "): scale " +
               std::to_string(fits) + " is used");
    }
    return std::min(scale_.times, fits);
}

// A window of its own size: MENU_SCALE's, or the largest that fits the desktop.
gfx::Size SdlDisplay::window_size(gfx::Size screen)
{
    SDL_Rect usable{0, 0, screen.width, screen.height};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    const gfx::Size area{usable.w, usable.h};
    window_fit_ = scale_.fit || (scale_.times == 0 && default_window_scaling(area, screen).fit);
    if (window_fit_) {
        const gfx::Size fitting = fitting_size(area, screen);
        return fitting.width > 0 ? fitting : screen;
    }
    const int n = held_scale(area, screen);
    return {screen.width * n, screen.height * n};
}

// In a window, a resized window shows the picture at the largest scale that
// fits it; full screen, at MENU_SCALE (held to what fits), or fitted.
Scaling SdlDisplay::scaling() const
{
    if (window_fit_ || (fullscreen_ && scale_.times == 0))
        return {.fit = true};
    if (fullscreen_)
        return {.fit = false, .most = scale_.times};
    return {};
}

gfx::Rect SdlDisplay::picture_place(gfx::Size window) const
{
    return picture_rect(window, screen_size_, scaling());
}

void SdlDisplay::show_as_window(gfx::Size screen)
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
void SdlDisplay::show_full_screen()
{
    if (!on_x11_ || x11::window_manager_running(window_)) {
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

// Alt+Enter switches once the events that came with it are in, and once the
// last switch has had time to take effect: switches asked for faster than
// the host makes them are merged into one, or none.
void SdlDisplay::switch_screen_if_asked()
{
    if (lost_ || !window_ || Clock::now() - switched_ < switch_settle)
        return;
    if (look_at_screen_ && (open_ || on_text_screen())) {
        look_at_screen_ = false;
        switched_ = Clock::now();
        x11::keep_full_screen(window_);
        return;
    }
    if (fullscreen_wanted_ == fullscreen_)
        return;
    switched_ = Clock::now();
    fullscreen_ = fullscreen_wanted_;
    if (fullscreen_) {
        show_full_screen();
    } else {
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            SDL_SetWindowFullscreen(window_, 0);
        show_as_window(screen_size_);
    }
    redraw_ = true;
}

void SdlDisplay::close()
{
    if (!open_)
        return;
    // The last picture (the chosen cell's flash) is shown at once and stays
    // for one refresh before the window goes (finish_close), or shows the
    // text screen (a present, not due before then).
    if (changed())
        present();
    open_ = false;
    owed_ = 0;
    if (!lost_ && runtime().settings.console != ConsoleKind::window)
        hide_at_ = last_present_ + frame_;
}

void SdlDisplay::finish_close()
{
    if (!hide_at_)
        return;
    wait_events(*hide_at_, false);
    hide_at_.reset();
    if (!lost_)
        SDL_HideWindow(window_);
}

void SdlDisplay::serve(InputRequest request)
{
    const bool poll = polls_.count(request);
    if (lost_)
        return;
    if (hide_at_)
        finish_close();
    // The first poll after graphics opened comes once the menu is painted:
    // what the host sent before it is dropped.
    if (drop_early_input_ && request != InputRequest::mouse_other) {
        drop_early_input_ = false;
        take_events();
        drop_keys_and_buttons();
    }
    if (request == InputRequest::key_read) {
        owed_ = 0;
        wait_for_key();
        return;
    }
    if (owed_ > 0) {
        if (poll)
            --owed_;
        return;
    }
    // The clock and the host's events cost more than a poll: look at them
    // every few requests only.
    if (++requests_ < check_every_)
        return;
    requests_ = 0;
    // A change is shown before the host's events are taken in, so that the
    // first picture does not wait for the events that mapping the window brings.
    auto now = Clock::now();
    present_if_due();
    // Input just taken in is the program's to see first.
    const bool input = (events_waiting_ || now - last_pump_ >= pump_interval) && take_events();
    switch_screen_if_asked();
    if (!input)
        pace(now);
}

void SdlDisplay::sleep(int ms)
{
    finish_close();
    owed_ = 0;
    wait_events(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), false);
}

// Keeps the polls to MENU_POLL_RATE a second: polls ahead of the clock
// wait until the host has news or the pacer's time has come, and the polls
// that the wait stood for then go by at once, before the host's events are
// taken in, as they would have come before them.
void SdlDisplay::pace(Clock::time_point now)
{
    if (const auto until = pacer_.wait_until(now, polls_.polls())) {
        wait_for_host(*until);
        owed_ = pacer_.owed(Clock::now(), polls_.polls());
    }
}

// Until the host has events (left for take_events), a picture or a switch
// is due, or the time has come. The events wait in SDL's queue: a wait
// without an event to fill in takes none.
void SdlDisplay::wait_for_host(Clock::time_point until)
{
    const auto now = Clock::now();
    const Clock::duration wait = until_due(now, until - now);
    if (wait > Clock::duration::zero())
        events_waiting_ = SDL_WaitEventTimeout(nullptr, whole_ms(wait)) != 0;
}

void SdlDisplay::restart_pacing(Clock::time_point now)
{
    owed_ = 0;
    pacer_.restart(now, polls_.polls());
}

void SdlDisplay::wait_for_key()
{
    const Input& input = runtime().input;
    while (input.keys.empty() && !input.end_request)
        wait_events(Clock::now() + key_wait_slice, true);
}

// While the text screen is shown: until input comes, an end is requested,
// or (with a command) the command has news, the host's events are taken in
// and the picture shown when due. The wait is one poll on the command's
// descriptors and the X connection together.
void SdlDisplay::serve_text(const PtySession* command)
{
    const Input& input = runtime().input;
    // The command's descriptors stay as they are while nothing is sent to it.
    const PtySession::Waits news = command ? command->waits() : PtySession::Waits{};
    const auto command_due = news.timeout_ms >= 0 ? Clock::now() + std::chrono::milliseconds(news.timeout_ms)
                                                  : Clock::time_point::max();
    for (;;) {
        // Shown first: a present may read events into Xlib's queue, which the
        // poll would not see.
        present_if_due();
        const bool events = window_ && take_events();
        if (events || !input.terminal_keys.empty() || input.end_request)
            return;
        const auto now = Clock::now();
        if (now >= command_due)
            return;
        std::array<pollfd, std::tuple_size_v<decltype(news.descriptors)> + 1> waits{};
        std::copy_n(news.descriptors.begin(), news.count, waits.begin());
        nfds_t count = news.count;
        if (x_connection_ >= 0)
            waits[count++] = {x_connection_, POLLIN, 0};
        const auto wait = std::min<Clock::duration>(until_next_look(now), command_due - now);
        if (::poll(waits.data(), count, whole_ms(wait)) > 0 &&
            std::any_of(waits.begin(), waits.begin() + static_cast<std::ptrdiff_t>(news.count),
                        [](const pollfd& p) { return p.revents != 0; })) {
            if (window_)
                take_events();
            return;
        }
    }
}

// `wait`, or less when a picture or a switch (or, in kiosk use, a look at
// whether the window is still full screen) comes due before it.
Clock::duration SdlDisplay::until_due(Clock::time_point now, Clock::duration wait) const
{
    if (changed())
        wait = std::min(wait, until_present_due(now));
    if (fullscreen_wanted_ != fullscreen_ || (look_at_screen_ && (open_ || on_text_screen())))
        wait = std::min(wait, std::max<Clock::duration>(switched_ + switch_settle - now, 1ms));
    return wait;
}

// How long a wait for the host's events may last: until a picture or a
// switch is due, and no longer than a slice, or than the host's events may
// go unseen when there is no descriptor to wait on for them.
Clock::duration SdlDisplay::until_next_look(Clock::time_point now) const
{
    Clock::duration wait = until_due(now, key_wait_slice);
    if (x_connection_ < 0 && window_)
        wait = std::min<Clock::duration>(wait, unwatched_events);
    return wait;
}

// Takes in host events and shows the picture when due, until the time has
// come (or, with until_input, until a key or the mouse did something).
bool SdlDisplay::wait_events(Clock::time_point until, bool until_input)
{
    for (;;) {
        if (lost_) {
            // Nothing to take in any more: the next input service ends the program.
            if (!until_input)
                std::this_thread::sleep_until(until);
            return until_input;
        }
        switch_screen_if_asked();
        present_if_due();
        auto now = Clock::now();
        if (now >= until)
            return false;
        const Clock::duration wait = until_due(now, until - now);
        SDL_Event e;
        int got = SDL_WaitEventTimeout(&e, whole_ms(wait));
        last_pump_ = Clock::now();
        if (got != 0) {
            bool input = handle(e);
            input = take_events() || input;
            if (input && until_input)
                return true;
        }
    }
}

bool SdlDisplay::take_events()
{
    last_pump_ = Clock::now();
    events_waiting_ = false;
    bool input = false;
    SDL_Event e;
    while (!lost_ && SDL_PollEvent(&e) != 0)
        input = handle(e) || input;
    switch_screen_if_asked();
    return input || lost_;
}

// One host event into the runtime's input; true for input.
bool SdlDisplay::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: return request_close();
    case SDL_WINDOWEVENT: return window_event(e.window);
    case SDL_KEYDOWN: return key_down(e.key);
    case SDL_TEXTINPUT: return text_input(e.text);
    case SDL_MOUSEMOTION: return mouse_motion(e.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return mouse_button(e.button);
    case SDL_MOUSEWHEEL: return mouse_wheel(e.wheel);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return finger(e.tfinger);
    case SDL_SYSWMEVENT:
        return x11::window_destroyed(*e.syswm.msg, window_) &&
               window_gone(ExitStatus::ended_from_outside, "the window was destroyed by another program");
    default: {
        // Keys of game controllers, while graphics is open.
        auto key = controllers_.take(e);
        if (key && open_)
            push_key(*key);
        return key && open_;
    }
    }
}

// Closing the window ends the program as Esc does, at the next input
// service; in kiosk use it ends nothing.
bool SdlDisplay::request_close()
{
    if (runtime().settings.kiosk)
        return false;
    runtime().input.end_request = EndRequest{ExitStatus::ended, ""};
    return true;
}

bool SdlDisplay::window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    // In kiosk use, whatever hid the window or changed its size is undone.
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: look_at_screen_ = runtime().settings.kiosk && fullscreen_; return false;
    case SDL_WINDOWEVENT_CLOSE: return request_close();
    // A new size shows in the window's surface, which present() compares.
    case SDL_WINDOWEVENT_EXPOSED: resend_ = true; return false;
    default: return false;
    }
}

bool SdlDisplay::key_down(const SDL_KeyboardEvent& e)
{
    const auto& k = e.keysym;
    if (is_fullscreen_toggle(k.sym, k.mod)) {
        // A kiosk's screen stays as it is.
        if (!e.repeat && !runtime().settings.kiosk)
            fullscreen_wanted_ = !fullscreen_wanted_;
        return false;
    }
    if (on_text_screen()) {
        auto key = terminal_key_of(k.sym, k.scancode, k.mod);
        if (key)
            runtime().input.terminal_keys.push_back(*key);
        return key.has_value();
    }
    auto key = dos_key_of(k.sym, k.scancode, k.mod);
    if (!key)
        return false;
    push_key(*key);
    return true;
}

bool SdlDisplay::text_input(const SDL_TextInputEvent& e)
{
    if (on_text_screen()) {
        auto keys = terminal_keys_of_text(e.text);
        std::vector<TerminalKey>& typed = runtime().input.terminal_keys;
        typed.insert(typed.end(), keys.begin(), keys.end());
        return !keys.empty();
    }
    auto codes = dos_codes_of_text(e.text);
    for (int code : codes)
        runtime().input.keys.push_ordinary(code);
    return !codes.empty();
}

// Nobody reads the mouse on the text screen: a click there (to give the
// window the focus, say) must not choose a cell once the menu is back.
bool SdlDisplay::mouse_motion(const SDL_MouseMotionEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID || on_text_screen())
        return false;  // touch comes as finger events
    runtime().input.pointer.move_to(screen_point_at(static_cast<float>(e.x), static_cast<float>(e.y)));
    return true;
}

bool SdlDisplay::mouse_button(const SDL_MouseButtonEvent& e)
{
    unsigned bit = button_bit(e.button);
    if (e.which == SDL_TOUCH_MOUSEID || bit == 0 || on_text_screen())
        return false;
    PointerInput& pointer = runtime().input.pointer;
    pointer.move_to(screen_point_at(static_cast<float>(e.x), static_cast<float>(e.y)));
    if (e.type == SDL_MOUSEBUTTONDOWN)
        pointer.press(bit);
    else
        pointer.release(bit);
    return true;
}

// The wheel scrolls the text screen's lines; the menu has no use for it.
bool SdlDisplay::mouse_wheel(const SDL_MouseWheelEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID || !on_text_screen())
        return false;
    auto keys = terminal_keys_of_wheel(e.y);
    std::vector<TerminalKey>& typed = runtime().input.terminal_keys;
    typed.insert(typed.end(), keys.begin(), keys.end());
    return !keys.empty();
}

// A touch is the left button at the finger's place.
bool SdlDisplay::finger(const SDL_TouchFingerEvent& e)
{
    if (on_text_screen())
        return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    PointerInput& pointer = runtime().input.pointer;
    pointer.move_to(screen_point_at(e.x * static_cast<float>(w), e.y * static_cast<float>(h)));
    if (e.type == SDL_FINGERDOWN)
        pointer.press(left_button);
    else if (e.type == SDL_FINGERUP)
        pointer.release(left_button);
    return true;
}

// X11 moves the host's pointer while it is over the window; the click that
// follows without a motion then acts there. Where a program cannot move the
// host's pointer (Wayland), the drawn one may go where the host's is.
void SdlDisplay::place_pointer(gfx::Point at, bool follow_host)
{
    if (lost_ || !open_)
        return;
    int w = 0, h = 0, left = 0, top = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (!on_x11_) {
        if (follow_host && SDL_GetMouseFocus() == window_) {
            SDL_GetMouseState(&x, &y);
            runtime().input.pointer.move_to(screen_point_at(static_cast<float>(x), static_cast<float>(y)));
        }
        return;
    }
    SDL_GetWindowPosition(window_, &left, &top);
    SDL_GetGlobalMouseState(&x, &y);
    if (x < left || y < top || x >= left + w || y >= top + h)
        return;
    const gfx::Point to = window_point(at, picture_place({w, h}), screen_size_);
    SDL_WarpMouseInWindow(window_, to.x, to.y);
}

gfx::Point SdlDisplay::screen_point_at(float x, float y) const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return screen_point({static_cast<int>(x), static_cast<int>(y)}, picture_place({w, h}), screen_size_);
}

// Graphics is closed and the window shows the text screen instead.
bool SdlDisplay::on_text_screen() const { return !open_ && window_ && runtime().picture.text; }

bool SdlDisplay::changed() const
{
    const Picture& picture = runtime().picture;
    if (lost_)
        return false;
    if (on_text_screen())
        return redraw_ || resend_ || !shown_text_ || picture.text->generation() != shown_generation_;
    if (!open_ || !picture.screen)
        return false;
    return redraw_ || resend_ || shown_text_ || picture.screen->generation() != shown_generation_ ||
           picture.background != shown_background_ || picture.overlay.generation != shown_overlay_;
}

Clock::duration SdlDisplay::until_present_due(Clock::time_point now) const
{
    auto due = last_present_ + frame_;
    return due > now ? due - now : Clock::duration::zero();
}

void SdlDisplay::present_if_due()
{
    if (changed() && until_present_due(Clock::now()) == Clock::duration::zero())
        present();
}

// Converts source rows first..last into the window surface and notes the
// window rows they reached for sending.
void SdlDisplay::send_rows(SDL_Surface* surface, const std::vector<std::uint8_t>& shown, int first, int last,
                           std::vector<SDL_Rect>& sent)
{
    const auto [top, bottom] = scaler_.rows_reached(first, last);
    const int pitch = place_.width() * 4;  // of the staging pixels
    const bool direct = surface->format->BytesPerPixel == 4;
    std::uint8_t* origin = direct ? static_cast<std::uint8_t*>(surface->pixels) + place_.top * surface->pitch +
                                        place_.left * 4
                                  : staging_.data();
    scaler_.convert(shown, palette_, first, last, origin, direct ? surface->pitch : pitch);
    SDL_Rect rows{place_.left, place_.top + top, place_.width(), bottom - top + 1};
    if (!direct)
        SDL_ConvertPixels(rows.w, rows.h, staging_format, staging_.data() + top * pitch, pitch,
                          surface->format->format,
                          static_cast<std::uint8_t*>(surface->pixels) + rows.y * surface->pitch +
                              rows.x * surface->format->BytesPerPixel,
                          surface->pitch);
    if (!sent.empty() && sent.back().y + sent.back().h >= rows.y) {
        SDL_Rect& previous = sent.back();
        previous.h = std::max(previous.y + previous.h, rows.y + rows.h) - previous.y;
    } else {
        sent.push_back(rows);
    }
}

// Shows the picture (graphics with the pointer, or the text screen): only
// the rows that changed since the last present are converted and sent,
// unless the whole window must be drawn again.
void SdlDisplay::present()
{
    Picture& picture = runtime().picture;
    const bool text = on_text_screen();
    gfx::Screen& screen = text ? *picture.text : *picture.screen;
    if (!lost_ && picture.title != shown_title_) {
        shown_title_ = picture.title;
        SDL_SetWindowTitle(window_, shown_title_.empty() ? window_title : shown_title_.c_str());
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || lost_)
        return;
    // Colour 0 is shown as the background by the palette, so a new background redraws the whole picture.
    // The text screen's colour numbers are as shown.
    const int background = text ? 0 : picture.background;
    const gfx::Size size = screen.size();
    if (surface != surface_ || gfx::Size{surface->w, surface->h} != surface_size_ || text != shown_text_ ||
        size != shown_size_ || background != shown_background_)
        redraw_ = true;
    if (redraw_) {
        if (surface != surface_)
            claim_pages(*surface);
        surface_ = surface;
        surface_size_ = {surface->w, surface->h};
        shown_size_ = size;
        place_ = text ? picture_rect_at_scale(surface_size_, picture_place(surface_size_), screen_size_, size)
                      : picture_place(surface_size_);
        scaler_ = PictureScaler(size, {place_.width(), place_.height()});
        const bool direct = surface->format->BytesPerPixel == 4;
        SDL_PixelFormat* format = direct ? surface->format : SDL_AllocFormat(staging_format);
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const auto& c = gfx::standard_palette[gfx::shown_colour(static_cast<int>(i), background)];
            palette_[i] = SDL_MapRGB(format, c.r, c.g, c.b);
        }
        if (!direct)
            SDL_FreeFormat(format);
        staging_.assign(direct ? 0 : static_cast<std::size_t>(place_.width()) * 4 * place_.height(), 0);
        // The bars beside the picture are black; the picture's own pixels are all converted below.
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        const SDL_Rect bars[] = {{0, 0, surface->w, place_.top},
                                 {0, place_.bottom + 1, surface->w, surface->h - place_.bottom - 1},
                                 {0, place_.top, place_.left, place_.height()},
                                 {place_.right + 1, place_.top, surface->w - place_.right - 1, place_.height()}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0)
                SDL_FillRect(surface, &bar, black);
    }
    // The rows drawn since the last present, and those the pointer left or
    // reached, are made again; of them, those that differ from what the
    // window holds are converted and sent.
    gfx::RowDamage drawn = screen.take_damage();
    const std::pair<int, int> pointer = text ? std::pair{0, -1} : pointer_rows(picture.overlay, size);
    if (redraw_) {
        shown_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
        drawn = gfx::RowDamage(size.height, true);
    } else {
        drawn.add(shown_pointer_rows_.first, shown_pointer_rows_.second);
        drawn.add(pointer.first, pointer.second);
    }
    const std::size_t width = static_cast<std::size_t>(size.width);
    std::vector<std::uint8_t> made(width);
    gfx::RowDamage differs(size.height);
    for (const auto& [first, last] : drawn.runs())
        for (int y = first; y <= last; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width;
            std::copy_n(screen.pixels().begin() + static_cast<std::ptrdiff_t>(at), width, made.begin());
            if (!text)
                draw_pointer_row(picture.overlay, y, made);
            if (redraw_ || !std::equal(made.begin(), made.end(), shown_.begin() + static_cast<std::ptrdiff_t>(at))) {
                std::copy(made.begin(), made.end(), shown_.begin() + static_cast<std::ptrdiff_t>(at));
                differs.add(y);
            }
        }
    std::vector<SDL_Rect> sent;
    if (!place_.empty())
        for (const auto& [first, last] : differs.runs())
            send_rows(surface, shown_, first, last, sent);
    if (redraw_ || resend_)
        SDL_UpdateWindowSurface(window_);
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));

    last_present_ = Clock::now();
    shown_pointer_rows_ = pointer;
    shown_text_ = text;
    shown_generation_ = screen.generation();
    shown_background_ = background;
    shown_overlay_ = picture.overlay.generation;
    redraw_ = false;
    resend_ = false;
}

}  // namespace

std::unique_ptr<Display> make_sdl_display(const Settings& settings)
{
    return std::make_unique<SdlDisplay>(settings);
}

}  // namespace platform
