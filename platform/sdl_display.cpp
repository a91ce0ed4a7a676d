#include "platform/sdl_display.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "platform/poll_pacer.h"
#include "platform/sdl_events.h"
#include "platform/sdl_presenter.h"
#include "platform/sdl_window.h"
#include "platform/square_wave.h"
#include "platform/window_layout.h"
#include "platform/x11_presenter.h"
#include "platform/x11_session.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto pump_interval = 1ms;        // host events are taken in at least this often
constexpr int unpaced_check_every = 256;   // requests between looks at the clock when unpaced
constexpr auto key_wait_slice = 1s;        // getch and the text screen look at the clock this often
constexpr auto unwatched_events = 10ms;    // without a descriptor for the host's events, they are taken in this often

// Keys and button presses that came before the menu was painted (a second
// Enter at the wait prompt, say) choose nothing: a button held down through
// them is seen up until it is released.
void drop_keys_and_buttons(Input& input)
{
    input.keys = {};
    PointerInput& pointer = input.pointer;
    pointer.latched = 0;
    pointer.swallowed |= pointer.held;
    pointer.presses = {};
    pointer.releases = {};
}

int whole_ms(Clock::duration d)
{
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 1, 1000));
}

// The window, its presenter and its events together, paced: polls are kept
// to MENU_POLL_RATE a second, and every wait is one for the host's events
// (and on the text screen the command's) that shows the picture when due.
class SdlDisplay final : public Display, x11::ConnectionLoss {
public:
    SdlDisplay(const Settings& settings, Input& input, Picture& picture)
        : settings_(settings),
          input_(input),
          picture_(picture),
          window_(settings),
          presenter_([this](gfx::Size area, bool text, gfx::Size size) { return place(area, text, size); },
                     make_surface_target(window_)),
          events_(window_, input, picture, settings),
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
    void serve_text(const WaitSet& waits) override;

private:
    bool take_events();
    bool handle(const SDL_Event& e);
    void switch_screen_if_asked();
    bool wait_events(Clock::time_point until, bool until_input);
    Clock::duration until_due(Clock::time_point now, Clock::duration wait) const;
    Clock::duration until_next_look(Clock::time_point now) const;
    bool on_text_screen() const { return shows_text_screen(window_, open_, picture_); }
    void wait_for_key();
    void pace(Clock::time_point now);
    void wait_for_host(Clock::time_point until);
    void restart_pacing(Clock::time_point now);
    bool changed() const;
    Clock::duration until_present_due(Clock::time_point now) const;
    void present_if_due();
    void present();
    gfx::Rect place(gfx::Size area, bool text, gfx::Size picture) const;
    void graphics_open(bool open);

    void connection_lost(const std::string& display, bool server_runs) override;

    const Settings settings_;
    Input& input_;
    Picture& picture_;
    SquareWave speaker_;
    SdlWindow window_;
    Presenter presenter_;
    EventTranslator events_;

    bool open_ = false;
    bool connection_ended_ = false;  // told once: Xlib may tell again as the program goes on
    bool drop_early_input_ = false;  // kiosk use: graphics opened, and the menu's first poll is still to come
    std::optional<Clock::time_point> hide_at_;  // a close left the window to be hidden then
    Clock::time_point last_pump_{};

    PollCounter polls_;
    PollPacer pacer_;
    unsigned long long owed_ = 0;  // polls let through without a look, for the time a wait stood for
    bool events_waiting_ = false;  // a wait for the host ended with its events not yet taken in
    int check_every_;              // requests between looks at the clock
    int requests_ = 0;             // ... since the last look
};

SdlDisplay::~SdlDisplay()
{
    // A lost connection is not spoken to again: the process is ending.
    if (window_.made() && !window_.lost())
        finish_close();
}

// The server went away: the program ends at the next input service, as
// when the window is closed, with a message that names the display. A
// connection closed by another program while the server runs ends it as
// a failure that a restart mends.
void SdlDisplay::connection_lost(const std::string& display, bool server_runs)
{
    if (connection_ended_)
        return;
    connection_ended_ = true;
    graphics_open(false);
    if (server_runs)
        end_with_window(window_, input_, ExitStatus::ended_from_outside,
                        "the connection to the display \"" + display + "\" was closed");
    else
        end_with_window(window_, input_, ExitStatus::ended, "lost the display \"" + display + "\": its X server ended");
}

void SdlDisplay::graphics_open(bool open)
{
    open_ = open;
    events_.graphics_open(open);
}

std::optional<std::string> SdlDisplay::open(gfx::Size size)
{
    if (window_.lost())
        return window_.show_again(size);  // the message for a lost connection
    if (!window_.made()) {
        if (auto error = window_.create(size, *this))
            return error;
        // On X11 the frames go to the server without a window surface.
        if (auto x11 = make_x11_target(window_))
            presenter_.use(std::move(x11));
        events_.start();
    } else if (auto error = window_.show_again(size)) {
        return error;
    }
    hide_at_.reset();  // shown again before it was hidden: it stays
    // Back from a command: the user goes on at once, without clicking the window first.
    window_.raise();
    graphics_open(true);
    drop_early_input_ = settings_.kiosk;
    presenter_.redraw();
    restart_pacing(Clock::now());
    return std::nullopt;
}

void SdlDisplay::switch_screen_if_asked()
{
    if (window_.switch_if_asked(open_ || on_text_screen()))
        presenter_.redraw();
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
    graphics_open(false);
    owed_ = 0;
    if (!window_.lost() && settings_.console != ConsoleKind::window)
        hide_at_ = presenter_.last_present() + window_.frame();
}

void SdlDisplay::finish_close()
{
    if (!hide_at_)
        return;
    wait_events(*hide_at_, false);
    hide_at_.reset();
    window_.hide();
}

void SdlDisplay::serve(InputRequest request)
{
    const bool poll = polls_.count(request);
    if (window_.lost())
        return;
    if (hide_at_)
        finish_close();
    // The first poll after graphics opened comes once the menu is painted:
    // what the host sent before it is dropped.
    if (drop_early_input_ && request != InputRequest::mouse_other) {
        drop_early_input_ = false;
        take_events();
        drop_keys_and_buttons(input_);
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
    while (input_.keys.empty() && !input_.end_request)
        wait_events(Clock::now() + key_wait_slice, true);
}

// While the text screen is shown: until input comes, an end is requested,
// or the wait set has news, the host's events are taken in and the picture
// shown when due. The wait is one poll on the wait set's descriptors and
// the X connection together.
void SdlDisplay::serve_text(const WaitSet& news)
{
    const auto command_due = news.deadline.value_or(Clock::time_point::max());
    for (;;) {
        // Shown first: a present may read events into Xlib's queue, which the
        // poll would not see.
        present_if_due();
        const bool events = window_.made() && take_events();
        if (events || !input_.terminal_keys.empty() || input_.end_request)
            return;
        const auto now = Clock::now();
        if (now >= command_due)
            return;
        std::array<pollfd, std::tuple_size_v<decltype(news.descriptors)> + 1> waits{};
        std::copy_n(news.descriptors.begin(), news.count, waits.begin());
        nfds_t count = news.count;
        if (window_.x_connection() >= 0)
            waits[count++] = {window_.x_connection(), POLLIN, 0};
        const auto wait = std::min<Clock::duration>(until_next_look(now), command_due - now);
        if (::poll(waits.data(), count, whole_ms(wait)) > 0 &&
            std::any_of(waits.begin(), waits.begin() + static_cast<std::ptrdiff_t>(news.count),
                        [](const pollfd& p) { return p.revents != 0; })) {
            if (window_.made())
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
    if (const auto switch_due = window_.until_switch(now, open_ || on_text_screen()))
        wait = std::min(wait, *switch_due);
    return wait;
}

// How long a wait for the host's events may last: until a picture or a
// switch is due, and no longer than a slice, or than the host's events may
// go unseen when there is no descriptor to wait on for them.
Clock::duration SdlDisplay::until_next_look(Clock::time_point now) const
{
    Clock::duration wait = until_due(now, key_wait_slice);
    if (window_.x_connection() < 0 && window_.made())
        wait = std::min<Clock::duration>(wait, unwatched_events);
    return wait;
}

// Takes in host events and shows the picture when due, until the time has
// come (or, with until_input, until a key or the mouse did something).
bool SdlDisplay::wait_events(Clock::time_point until, bool until_input)
{
    for (;;) {
        if (window_.lost()) {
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
    while (!window_.lost() && SDL_PollEvent(&e) != 0)
        input = handle(e) || input;
    switch_screen_if_asked();
    return input || window_.lost();
}

bool SdlDisplay::handle(const SDL_Event& e)
{
    bool exposed = false;
    const bool input = events_.handle(e, exposed);
    if (exposed)
        presenter_.resend();
    if (window_.lost())
        graphics_open(false);
    return input;
}

// Where a program cannot move the host's pointer (Wayland), the drawn one
// may go where the host's is.
void SdlDisplay::place_pointer(gfx::Point at, bool follow_host)
{
    if (window_.lost() || !open_)
        return;
    if (window_.on_x11()) {
        window_.warp_pointer(at);
        return;
    }
    if (follow_host)
        if (const auto host = window_.host_pointer())
            input_.pointer.move_to(*host);
}

bool SdlDisplay::changed() const
{
    if (window_.lost())
        return false;
    if (on_text_screen())
        return !picture_.text || picture_.text_pending() || presenter_.changed(picture_, true);
    if (!open_ || !picture_.screen)
        return false;
    return presenter_.changed(picture_, false);
}

Clock::duration SdlDisplay::until_present_due(Clock::time_point now) const
{
    auto due = presenter_.last_present() + window_.frame();
    return due > now ? due - now : Clock::duration::zero();
}

void SdlDisplay::present_if_due()
{
    if (changed() && until_present_due(Clock::now()) == Clock::duration::zero())
        present();
}

// The graphics screen as the window's scaling places it; the text screen
// at the graphics screen's scale, centred.
gfx::Rect SdlDisplay::place(gfx::Size area, bool text, gfx::Size picture) const
{
    const gfx::Rect graphics = window_.picture_place(area);
    return text ? picture_rect_at_scale(area, graphics, window_.screen_size(), picture) : graphics;
}

// The text screen is drawn from its terminal only now, when a frame of it is due.
void SdlDisplay::present()
{
    window_.show_title(picture_.title);
    const bool text = on_text_screen();
    if (text && !picture_.text_now())
        return;
    presenter_.present(picture_, text);
}

}  // namespace

std::unique_ptr<Display> make_sdl_display(const Settings& settings, Input& input, Picture& picture)
{
    return std::make_unique<SdlDisplay>(settings, input, picture);
}

}  // namespace platform
