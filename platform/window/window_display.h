// What every window display does the same way over its window: graphics
// opened and closed (the window shown and hidden, not made anew), the
// picture presented at most once a refresh and only when it changed, and
// the paced waits for the host's events, which the display itself takes in
// (its EventSource side).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"
#include "platform/window/host_waits.h"
#include "platform/window/host_window.h"
#include "platform/window/presenter.h"

namespace platform {

class WindowDisplay : public Display, protected FrameKeeper, protected EventSource {
public:
    std::optional<std::string> open(gfx::Size size) override;
    void close() override;
    void finish_close() override;
    void serve(InputRequest request) override;
    void sleep(int ms) override;
    void serve_text(const WaitSet& waits) override { waits_.serve_text(waits); }

protected:
    using Clock = std::chrono::steady_clock;

    // Over `window`, which may still be being made: it is used from the
    // first open on. Frames go to the target the display gives the presenter.
    WindowDisplay(const Settings& settings, Input& input, Picture& picture, HostWindow& window);
    ~WindowDisplay() = default;

    // Makes the window at the first open, shown; the message when it cannot be.
    virtual std::optional<std::string> make_window(gfx::Size size) = 0;
    // Graphics has opened.
    virtual void opened() {}
    // An input service, once a close left unfinished is finished.
    virtual void serving(InputRequest) {}

    bool on_text_screen() const { return !open_ && window_.made() && picture_.has_text(); }

    const Settings settings_;
    Input& input_;
    Picture& picture_;
    Presenter presenter_;
    HostWaits waits_;
    bool open_ = false;  // graphics is open: the menu reads keys and the mouse

private:
    void switch_screen_if_asked() override;
    void present_if_due() override;
    Clock::duration until_due(Clock::time_point now, Clock::duration wait) const override;
    bool changed() const;
    Clock::duration until_present_due(Clock::time_point now) const;
    void present();
    gfx::Rect place(gfx::Size area, bool text, gfx::Size size) const;

    HostWindow& window_;
    std::optional<Clock::time_point> hide_at_;  // a close left the window to be hidden then
};

}  // namespace platform
