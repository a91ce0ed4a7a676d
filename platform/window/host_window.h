// What a window display asks of its window, whichever library makes it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/base/geometry.h"

namespace platform {

class HostWindow {
public:
    using Clock = std::chrono::steady_clock;

    // The refresh a window is paced to where the display tells none of its own.
    static constexpr int default_refresh_rate = 60;
    // A switch to or from full screen is given this long to take effect.
    static constexpr std::chrono::milliseconds switch_settle{100};

    // The window has been made (before the first open there is none).
    virtual bool made() const = 0;
    // The connection to the display, or the window, has ended: the host is
    // not spoken to again.
    virtual bool lost() const = 0;
    // Shows the window again for a screen of this size; the message when it
    // cannot be.
    virtual std::optional<std::string> show_again(gfx::Size screen) = 0;
    virtual void hide() = 0;
    // The user goes on at once, without clicking the window first.
    virtual void raise() = 0;
    virtual void show_title(const std::string& title) = 0;

    // Switches to or from full screen when asked (`shown`: the window shows
    // a picture); true when it did, and the whole picture is to be drawn again.
    virtual bool switch_if_asked(bool shown) = 0;
    // How long until a switch asked for may be made; nothing when none is.
    virtual std::optional<Clock::duration> until_switch(Clock::time_point now, bool shown) const = 0;

    // Where the graphics screen is placed in a window area of this size.
    virtual gfx::Rect picture_place(gfx::Size area) const = 0;
    // Of the graphics screen, the last one shown.
    virtual gfx::Size screen_size() const = 0;
    // The display's refresh interval.
    virtual Clock::duration frame() const = 0;

protected:
    ~HostWindow() = default;
};

}  // namespace platform
