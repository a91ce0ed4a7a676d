#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_waits.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/square_wave.h"
#include "platform/sdl/window_layout.h"
#include "platform/sdl/x11_presenter.h"
#include "platform/sdl/x11_session.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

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

// The window, its presenter, its events and its waits together: the waits
// keep the frames up through this display's FrameKeeper side.
class SdlDisplay final : public Display, FrameKeeper, x11::ConnectionLoss {
public:
    SdlDisplay(const Settings& settings, Input& input, Picture& picture)
        : settings_(settings),
          input_(input),
          picture_(picture),
          window_(settings),
          presenter_([this](gfx::Size area, bool text, gfx::Size size) { return place(area, text, size); },
                     make_surface_target(window_)),
          events_(window_, input, picture, settings, open_),
          waits_(settings, window_, input, *this)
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
    void serve_text(const WaitSet& waits) override { waits_.serve_text(waits); }

private:
    bool handle(const SDL_Event& e) override;
    void switch_screen_if_asked() override;
    Clock::duration until_due(Clock::time_point now, Clock::duration wait) const override;
    bool on_text_screen() const { return shows_text_screen(window_, open_, picture_); }
    bool changed() const;
    Clock::duration until_present_due(Clock::time_point now) const;
    void present_if_due() override;
    void present();
    gfx::Rect place(gfx::Size area, bool text, gfx::Size picture) const;

    void connection_lost(const std::string& display, bool server_runs) override;

    const Settings settings_;
    Input& input_;
    Picture& picture_;
    SquareWave speaker_;
    SdlWindow window_;
    Presenter presenter_;
    EventTranslator events_;
    HostWaits waits_;

    bool open_ = false;  // graphics is open: the menu reads keys and the mouse
    bool connection_ended_ = false;  // told once: Xlib may tell again as the program goes on
    bool drop_early_input_ = false;  // kiosk use: graphics opened, and the menu's first poll is still to come
    std::optional<Clock::time_point> hide_at_;  // a close left the window to be hidden then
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
    open_ = false;
    if (server_runs)
        end_with_window(window_, input_, ExitStatus::ended_from_outside,
                        "the connection to the display \"" + display + "\" was closed");
    else
        end_with_window(window_, input_, ExitStatus::ended, "lost the display \"" + display + "\": its X server ended");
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
    open_ = true;
    drop_early_input_ = settings_.kiosk;
    presenter_.redraw();
    waits_.restart(Clock::now());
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
    open_ = false;
    waits_.forget_owed();
    if (!window_.lost() && settings_.console != ConsoleKind::window)
        hide_at_ = presenter_.last_present() + window_.frame();
}

void SdlDisplay::finish_close()
{
    if (!hide_at_)
        return;
    waits_.wait_events(*hide_at_, false);
    hide_at_.reset();
    window_.hide();
}

void SdlDisplay::serve(InputRequest request)
{
    const bool poll = waits_.count(request);
    if (window_.lost())
        return;
    if (hide_at_)
        finish_close();
    // The first poll after graphics opened comes once the menu is painted:
    // what the host sent before it is dropped.
    if (drop_early_input_ && request != InputRequest::mouse_other) {
        drop_early_input_ = false;
        waits_.take_events();
        drop_keys_and_buttons(input_);
    }
    if (request == InputRequest::key_read)
        waits_.wait_for_key();
    else
        waits_.serve_poll(poll);
}

void SdlDisplay::sleep(int ms)
{
    finish_close();
    waits_.forget_owed();
    waits_.wait_events(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), false);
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

bool SdlDisplay::handle(const SDL_Event& e)
{
    bool exposed = false;
    const bool input = events_.handle(e, exposed);
    if (exposed)
        presenter_.resend();
    if (window_.lost())
        open_ = false;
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
