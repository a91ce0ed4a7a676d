#include "platform/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/ending.h"
#include "platform/palette.h"
#include "platform/pty_session.h"
#include "platform/runtime.h"
#include "platform/sdl_controller.h"
#include "platform/sdl_keys.h"
#include "platform/square_wave.h"
#include "platform/window_layout.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* window_title = "menu";
constexpr int default_refresh_rate = 60;   // when the display does not tell its own
constexpr auto pump_interval = 1ms;        // host events are taken in at least this often
constexpr auto pace_slice = 20ms;          // polls this far ahead of their budget wait for it
constexpr auto pace_lag = 50ms;            // polls further behind start a new budget
constexpr int unpaced_check_every = 256;   // requests between looks at the clock when unpaced
constexpr auto key_wait_slice = 100ms;     // getch looks at the clock this often
constexpr auto closing_hold = 50ms;        // the last picture stays this long before the window hides

constexpr std::array<std::uint32_t, 16> argb_palette = [] {
    std::array<std::uint32_t, 16> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto& c = gfx::standard_palette[i];
        out[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    return out;
}();

unsigned button_bit(Uint8 sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return left_button;
    case SDL_BUTTON_RIGHT: return right_button;
    case SDL_BUTTON_MIDDLE: return middle_button;
    default: return 0;
    }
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

// SDL falls back to drivers that show nothing (offscreen, dummy) when no
// display can be opened; graphics start-up must fail then instead. A driver
// that the user names in SDL_VIDEODRIVER is still used as named.
void prefer_visible_video_drivers()
{
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev")
            continue;
        if (!drivers.empty())
            drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

class SdlDisplay final : public Display {
public:
    explicit SdlDisplay(const Settings& settings)
        : fullscreen_(settings.display == DisplayKind::fullscreen),
          scale_(settings.scale),
          poll_rate_(settings.poll_rate),
          check_every_(poll_rate_ > 0 ? static_cast<int>(std::clamp(poll_rate_ / 2000, 1L, 1000L))
                                      : unpaced_check_every)
    {
    }
    ~SdlDisplay() override;

    std::optional<std::string> open(gfx::Size size) override;
    void close() override;
    void serve(InputRequest request) override;
    void sleep(int ms) override;
    void tone(int hz) override { speaker_.play(hz); }
    // The window does not show the text screen yet (start-up keeps the text
    // screen on the terminal with it): it only stays responsive.
    void serve_line() override { wait_events(Clock::now() + key_wait_slice, true); }
    void serve_command(const PtySession& command) override
    {
        PtySession::Waits waits = command.waits();
        ::poll(waits.descriptors.data(), waits.count, static_cast<int>(key_wait_slice.count()));
        take_events();
    }

private:
    std::optional<std::string> create_window(gfx::Size size);
    int window_scale(gfx::Size size) const;
    void fit_texture(gfx::Size size);
    bool take_events();
    bool handle(const SDL_Event& e);
    bool request_close();
    bool window_event(const SDL_WindowEvent& e);
    bool key_down(const SDL_KeyboardEvent& e);
    void toggle_fullscreen();
    bool text_input(const SDL_TextInputEvent& e);
    bool mouse_motion(const SDL_MouseMotionEvent& e);
    bool mouse_button(const SDL_MouseButtonEvent& e);
    bool finger(const SDL_TouchFingerEvent& e);
    bool wait_events(Clock::time_point until, bool until_input);
    void wait_for_key();
    void pace(Clock::time_point now);
    void restart_pacing(Clock::time_point now);
    bool changed() const;
    Clock::duration until_present_due(Clock::time_point now) const;
    void present_if_due();
    void present();
    gfx::Point screen_point_at(float x, float y) const;

    bool fullscreen_;
    int scale_;
    long poll_rate_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    gfx::Size texture_size_{};
    bool open_ = false;
    Clock::duration frame_ = std::chrono::microseconds(1'000'000 / default_refresh_rate);
    Clock::time_point last_present_{};
    Clock::time_point last_pump_{};

    // What the picture on show was made of; anything else is a change to show.
    std::uint64_t shown_generation_ = 0;
    int shown_background_ = -1;
    std::uint64_t shown_overlay_ = 0;
    bool stale_ = true;  // the window needs drawing again (shown, resized, exposed)

    PollCounter polls_;
    Clock::time_point pace_start_{};
    unsigned long long pace_from_ = 0;  // the poll count at pace_start_
    int check_every_;                   // requests between looks at the clock
    int requests_ = 0;                  // ... since the last look

    SquareWave speaker_;
    GameControllers controllers_;  // kiosk use only
};

SdlDisplay::~SdlDisplay()
{
    if (!window_)
        return;
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<std::string> SdlDisplay::open(gfx::Size size)
{
    if (!window_) {
        if (auto error = create_window(size))
            return error;
    } else {
        if (size != texture_size_) {
            int n = window_scale(size);
            SDL_SetWindowSize(window_, size.width * n, size.height * n);
        }
        SDL_ShowWindow(window_);
    }
    fit_texture(size);
    // Back from a command: the user goes on at once, without clicking the window first.
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    open_ = true;
    stale_ = true;
    restart_pacing(Clock::now());
    return std::nullopt;
}

std::optional<std::string> SdlDisplay::create_window(gfx::Size size)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    prefer_visible_video_drivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string(SDL_GetError());

    int n = window_scale(size);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width * n, size.height * n, flags);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        std::string error = SDL_GetError();
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return error;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        frame_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    if (runtime().settings.kiosk)
        controllers_.start();
    return std::nullopt;
}

// MENU_SCALE, or the largest scale at which the window fits the desktop.
int SdlDisplay::window_scale(gfx::Size size) const
{
    if (scale_ > 0)
        return scale_;
    SDL_Rect usable{};
    int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return 1;
    return fitting_scale({usable.w, usable.h}, size);
}

void SdlDisplay::fit_texture(gfx::Size size)
{
    if (texture_ && size == texture_size_)
        return;
    if (texture_)
        SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 size.width, size.height);
    texture_size_ = size;
}

void SdlDisplay::close()
{
    if (!open_)
        return;
    // The last picture (the chosen cell's flash) is shown before the window goes.
    if (changed()) {
        while (changed())
            wait_events(Clock::now() + until_present_due(Clock::now()), false);
        wait_events(Clock::now() + closing_hold, false);
    }
    SDL_HideWindow(window_);
    open_ = false;
}

void SdlDisplay::serve(InputRequest request)
{
    polls_.count(request);
    if (request == InputRequest::key_read) {
        wait_for_key();
        return;
    }
    // The clock and the host's events cost more than a poll: look at them
    // every few requests only.
    if (++requests_ < check_every_)
        return;
    requests_ = 0;
    auto now = Clock::now();
    if (now - last_pump_ >= pump_interval)
        take_events();
    present_if_due();
    pace(now);
}

void SdlDisplay::sleep(int ms)
{
    wait_events(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), false);
}

// Keeps the polls to poll_rate_ a second: a run of polls goes at full speed
// until it is a slice ahead of its budget, then waits for the budget (or
// for input, which the next reading should see at once).
void SdlDisplay::pace(Clock::time_point now)
{
    if (poll_rate_ <= 0)
        return;
    auto polls = static_cast<long long>(polls_.polls() - pace_from_);
    while (polls >= poll_rate_) {
        pace_start_ += 1s;
        pace_from_ += static_cast<unsigned long long>(poll_rate_);
        polls -= poll_rate_;
    }
    auto due = pace_start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                 static_cast<double>(polls) / static_cast<double>(poll_rate_)));
    if (now > due + pace_lag) {
        // Behind (the program was busy, or waited for a key): no catching up.
        restart_pacing(now);
        return;
    }
    if (due - now >= pace_slice)
        wait_events(due, true);
}

void SdlDisplay::restart_pacing(Clock::time_point now)
{
    pace_start_ = now;
    pace_from_ = polls_.polls();
}

void SdlDisplay::wait_for_key()
{
    const Input& input = runtime().input;
    while (input.keys.empty() && !input.end_request)
        wait_events(Clock::now() + key_wait_slice, true);
}

// Takes in host events and shows the picture when due, until the time has
// come (or, with until_input, until a key or the mouse did something).
bool SdlDisplay::wait_events(Clock::time_point until, bool until_input)
{
    for (;;) {
        present_if_due();
        auto now = Clock::now();
        if (now >= until)
            return false;
        auto wait = until - now;
        if (changed())
            wait = std::min(wait, until_present_due(now));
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
    bool input = false;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
        input = handle(e) || input;
    return input;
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
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return finger(e.tfinger);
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
    case SDL_WINDOWEVENT_CLOSE: return request_close();
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: stale_ = true; return false;
    default: return false;
    }
}

bool SdlDisplay::key_down(const SDL_KeyboardEvent& e)
{
    const auto& k = e.keysym;
    if (is_fullscreen_toggle(k.sym, k.mod)) {
        if (!e.repeat)
            toggle_fullscreen();
        return false;
    }
    auto key = dos_key_of(k.sym, k.scancode, k.mod);
    if (!key)
        return false;
    push_key(*key);
    return true;
}

void SdlDisplay::toggle_fullscreen()
{
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back in a window, the window takes its own size again: without a
    // window manager nothing else would give it back.
    if (!fullscreen_ && texture_size_.width > 0) {
        int n = window_scale(texture_size_);
        SDL_SetWindowSize(window_, texture_size_.width * n, texture_size_.height * n);
    }
    stale_ = true;
}

bool SdlDisplay::text_input(const SDL_TextInputEvent& e)
{
    auto codes = dos_codes_of_text(e.text);
    for (int code : codes)
        runtime().input.keys.push_ordinary(code);
    return !codes.empty();
}

bool SdlDisplay::mouse_motion(const SDL_MouseMotionEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID)
        return false;  // touch comes as finger events
    runtime().input.pointer.move_to(screen_point_at(static_cast<float>(e.x), static_cast<float>(e.y)));
    return true;
}

bool SdlDisplay::mouse_button(const SDL_MouseButtonEvent& e)
{
    unsigned bit = button_bit(e.button);
    if (e.which == SDL_TOUCH_MOUSEID || bit == 0)
        return false;
    PointerInput& pointer = runtime().input.pointer;
    pointer.move_to(screen_point_at(static_cast<float>(e.x), static_cast<float>(e.y)));
    if (e.type == SDL_MOUSEBUTTONDOWN)
        pointer.press(bit);
    else
        pointer.release(bit);
    return true;
}

// A touch is the left button at the finger's place.
bool SdlDisplay::finger(const SDL_TouchFingerEvent& e)
{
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

gfx::Point SdlDisplay::screen_point_at(float x, float y) const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    auto picture = picture_rect({w, h}, texture_size_);
    return screen_point({static_cast<int>(x), static_cast<int>(y)}, picture, texture_size_);
}

bool SdlDisplay::changed() const
{
    const Picture& picture = runtime().picture;
    if (!open_ || !picture.screen)
        return false;
    return stale_ || picture.screen->generation() != shown_generation_ ||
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

void SdlDisplay::present()
{
    const Picture& picture = runtime().picture;
    const gfx::Screen& screen = *picture.screen;
    fit_texture(screen.size());
    auto shown = shown_pixels(screen, picture.background, picture.overlay, true);
    void* pixels = nullptr;
    int pitch = 0;
    if (texture_ && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        const int width = screen.size().width;
        for (int y = 0; y < screen.size().height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < width; ++x)
                row[x] = argb_palette[shown[y * width + x] & 15];
        }
        SDL_UnlockTexture(texture_);
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    auto place = picture_rect({w, h}, screen.size());
    SDL_Rect target{place.left, place.top, place.width(), place.height()};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);

    last_present_ = Clock::now();
    shown_generation_ = screen.generation();
    shown_background_ = picture.background;
    shown_overlay_ = picture.overlay.generation;
    stale_ = false;
}

}  // namespace

std::unique_ptr<Display> make_sdl_display(const Settings& settings)
{
    return std::make_unique<SdlDisplay>(settings);
}

}  // namespace platform
