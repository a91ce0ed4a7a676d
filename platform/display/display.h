// The display contract: where the graphics screen (and, with
// MENU_CONSOLE=window, the text screen) is shown and where input comes from.
// One backend per MENU_DISPLAY: SDL2 (window, fullscreen) and headless
// (input script, virtual time). Backends only translate host events (or
// script steps) into runtime().input, and show runtime().picture; they never
// draw into the screen, and never end the program themselves: they ask for
// it in runtime().input.end_request.
#pragma once

#include <poll.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/geometry.h"

namespace platform {

// What a wait on the text screen waits for besides the user's input.
struct WaitSet {
    // News of a command that runs there, as poll takes it: its output, room
    // for its input, its end.
    std::array<pollfd, 2> descriptors{};
    nfds_t count = 0;
    // The wait ends then at the latest; none: no limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // While a command runs: whether it is asleep now (waiting for input, a
    // time or a child) and not ended, so that keys typed reach it when it
    // reads them. The headless display, whose time is virtual, gives the
    // script's keys by it. Unset while the launcher reads a line, when
    // nothing runs.
    std::function<bool()> command_asleep;

    bool command_runs() const { return static_cast<bool>(command_asleep); }
};

// What an input service is about to do, so that a backend can pace polls
// and the headless script can keep its timing rules.
enum class InputRequest {
    mouse_reading,  // driver function 3
    key_test,       // kbhit
    key_read,       // getch with an empty queue: the backend may wait for a key
    mouse_other,    // driver functions 5 and 6
};

// One poll is a mouse reading or a key test; a key test that directly
// follows a mouse reading belongs to the same poll, so that one pass of the
// menu's poll loop (read the mouse, test the keyboard) is one poll.
class PollCounter {
public:
    // True when this request starts a new poll.
    bool count(InputRequest r)
    {
        bool starts = r == InputRequest::mouse_reading ||
                      (r == InputRequest::key_test && last_ != InputRequest::mouse_reading);
        keys_only_ = r == InputRequest::key_read || (r == InputRequest::key_test && starts);
        last_ = r;
        if (starts)
            ++polls_;
        return starts;
    }
    unsigned long long polls() const { return polls_; }
    // Whether the request last counted looks at the keyboard without reading
    // the mouse (a key read, or a key test of a poll of its own): the
    // program waits for keys only, as the blank screen and the editors do.
    bool keys_only() const { return keys_only_; }

private:
    InputRequest last_ = InputRequest::key_read;
    bool keys_only_ = false;
    unsigned long long polls_ = 0;
};

class Display {
public:
    virtual ~Display() = default;

    // Graphics start-up: shows a screen of this size (the first time, opens
    // it). The host's or the library's message when no display can be opened.
    virtual std::optional<std::string> open(gfx::Size size) = 0;

    // Graphics shut-down: shows the last picture, then hides the screen
    // (with a text screen: shows that instead), keeping what the next open
    // needs. The hiding may be left to finish_close, so that a command
    // starts while the last picture is still being seen.
    virtual void close() = 0;

    // Completes a close: once the last picture has been shown for a
    // refresh, the screen is hidden. Called when the command that follows a
    // close has been started (or could not be), and before the process is
    // replaced; nothing when nothing is left to do.
    virtual void finish_close() = 0;

    // Called by every input service (through take_input) before it reads
    // runtime().input: takes in the host's events (or the script's steps),
    // shows the picture when it changed and a refresh is due, and paces polls.
    // For key_read it may wait until a key arrives or an end is requested.
    virtual void serve(InputRequest request) = 0;

    // delay: waits ms milliseconds while the picture keeps being shown
    // (headless: advances the virtual clock only).
    virtual void sleep(int ms) = 0;

    // sound and nosound: a square wave of hz hertz, or silence (hz 0).
    virtual void tone(int hz) = 0;

    // The platform placed the pointer at this screen point (the mouse
    // driver's reset or function 4, kiosk use's arrows): the host's pointer
    // goes there too where the host lets a program move it, so that a click
    // acts where the pointer is drawn. Where it cannot, and follow_host is
    // set (the driver's placing), the display puts input.pointer where the
    // host's is instead; without it (a keyboard user's arrows) it stays.
    virtual void place_pointer(gfx::Point at, bool follow_host) = 0;

    // In place of serve while graphics is closed and the text screen is
    // shown (picture.text, drawn from its terminal when a frame of it is
    // due). Takes in the host's events (or the script's steps), keys going
    // to input.terminal_keys, and shows the text screen when it changed.
    // Then, unless input came or an end was requested, it waits until input
    // comes, an end is requested, or the wait set has news or its deadline.
    virtual void serve_text(const WaitSet& waits) = 0;
    // While the launcher reads a line typed there: a wait for input alone.
    void serve_line() { serve_text({}); }
};

}  // namespace platform
