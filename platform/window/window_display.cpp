#include "platform/window/window_display.h"

#include <algorithm>

#include "platform/window/window_layout.h"

namespace platform {

WindowDisplay::WindowDisplay(const Settings& settings, Input& input, Picture& picture, HostWindow& window)
    : settings_(settings),
      input_(input),
      picture_(picture),
      presenter_([this](gfx::Size area, bool text, gfx::Size size) { return place(area, text, size); }, nullptr),
      waits_(settings_, *this, input, *this),
      window_(window)
{
}

std::optional<std::string> WindowDisplay::open(gfx::Size size)
{
    if (window_.lost())
        return window_.show_again(size);  // the message for a lost connection
    if (!window_.made()) {
        if (auto error = make_window(size))
            return error;
    } else if (auto error = window_.show_again(size)) {
        return error;
    }
    hide_at_.reset();  // shown again before it was hidden: it stays
    // Back from a command: the user goes on at once, without clicking the window first.
    window_.raise();
    open_ = true;
    opened();
    presenter_.redraw();
    waits_.restart(Clock::now());
    return std::nullopt;
}

void WindowDisplay::switch_screen_if_asked()
{
    if (window_.switch_if_asked(open_ || on_text_screen()))
        presenter_.redraw();
}

void WindowDisplay::close()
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

void WindowDisplay::finish_close()
{
    if (!hide_at_)
        return;
    waits_.wait_events(*hide_at_, false);
    hide_at_.reset();
    window_.hide();
}

void WindowDisplay::serve(InputRequest request)
{
    const bool poll = waits_.count(request);
    if (window_.lost())
        return;
    if (hide_at_)
        finish_close();
    serving(request);
    if (request == InputRequest::key_read)
        waits_.wait_for_key();
    else
        waits_.serve_poll(poll);
}

void WindowDisplay::sleep(int ms)
{
    finish_close();
    waits_.forget_owed();
    waits_.wait_events(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), false);
}

// `wait`, or less when a picture or a switch (or, in kiosk use, a look at
// whether the window is still full screen) comes due before it.
WindowDisplay::Clock::duration WindowDisplay::until_due(Clock::time_point now, Clock::duration wait) const
{
    if (changed())
        wait = std::min(wait, until_present_due(now));
    if (const auto switch_due = window_.until_switch(now, open_ || on_text_screen()))
        wait = std::min(wait, *switch_due);
    return wait;
}

bool WindowDisplay::changed() const
{
    if (window_.lost())
        return false;
    if (on_text_screen())
        return !picture_.text || picture_.text_pending() || presenter_.changed(picture_, true);
    if (!open_ || !picture_.screen)
        return false;
    return presenter_.changed(picture_, false);
}

WindowDisplay::Clock::duration WindowDisplay::until_present_due(Clock::time_point now) const
{
    auto due = presenter_.last_present() + window_.frame();
    return due > now ? due - now : Clock::duration::zero();
}

void WindowDisplay::present_if_due()
{
    if (changed() && until_present_due(Clock::now()) == Clock::duration::zero())
        present();
}

// The graphics screen as the window's scaling places it; the text screen
// at the graphics screen's scale, centred.
gfx::Rect WindowDisplay::place(gfx::Size area, bool text, gfx::Size size) const
{
    const gfx::Rect graphics = window_.picture_place(area);
    return text ? picture_rect_at_scale(area, graphics, window_.screen_size(), size) : graphics;
}

// The text screen is drawn from its terminal only now, when a frame of it is due.
void WindowDisplay::present()
{
    window_.show_title(picture_.title);
    const bool text = on_text_screen();
    if (text && !picture_.text_now())
        return;
    presenter_.present(picture_, text);
}

}  // namespace platform
