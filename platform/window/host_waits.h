// A window display's waits, paced: the menu's polls kept to MENU_POLL_RATE
// a second, and every wait (for a key, a sleep, the text screen's command)
// one for the host's events that keeps the window's picture up meanwhile.
#pragma once

#include <chrono>

#include "platform/display/display.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"
#include "platform/window/poll_pacer.h"

namespace platform {

// Where the host's events come from: the window and its connection.
class EventSource {
public:
    // Whether the window has been made (before the first open there is none).
    virtual bool made() const = 0;
    // The window or its connection is gone: nothing is taken in any more.
    virtual bool lost() const = 0;
    // A descriptor readable when events come, to wait on together with
    // others; -1 where there is none.
    virtual int descriptor() const = 0;
    // Waits at most `ms` milliseconds for events, leaving them to be taken
    // in; true when some came.
    virtual bool wait(int ms) = 0;
    // Takes in every event waiting, each into the input; true for input.
    virtual bool take() = 0;

protected:
    ~EventSource() = default;
};

// What the waits keep up while they wait: the window's screen switched when
// asked and the picture shown when due.
class FrameKeeper {
public:
    using Clock = std::chrono::steady_clock;

    virtual void switch_screen_if_asked() = 0;
    virtual void present_if_due() = 0;
    // `wait`, or less when a picture or a switch comes due before it.
    virtual Clock::duration until_due(Clock::time_point now, Clock::duration wait) const = 0;

protected:
    ~FrameKeeper() = default;
};

class HostWaits {
public:
    using Clock = std::chrono::steady_clock;

    HostWaits(const Settings& settings, EventSource& events, Input& input, FrameKeeper& frames);

    // Counts the request; true for one of the menu's polls.
    bool count(InputRequest request) { return polls_.count(request); }
    // A poll or another look at the input: the host is looked at every few
    // requests, and polls ahead of the clock wait.
    void serve_poll(bool poll);
    // Until a key comes or an end is requested.
    void wait_for_key();
    // Takes in host events and shows the picture when due, until the time has
    // come (or, with until_input, until a key or the mouse did something).
    bool wait_events(Clock::time_point until, bool until_input);
    // While the text screen is shown: until input, an end request, the wait
    // set's news or its deadline.
    void serve_text(const WaitSet& news);
    // Every host event waiting; true for input.
    bool take_events();

    // A new budget from now: graphics opened.
    void restart(Clock::time_point now);
    // Graphics closed: no polls are owed any more.
    void forget_owed() { owed_ = 0; }

private:
    void pace(Clock::time_point now);
    void wait_for_host(Clock::time_point until);
    Clock::duration until_next_look(Clock::time_point now) const;

    EventSource& events_;
    Input& input_;
    FrameKeeper& frames_;

    Clock::time_point last_pump_{};
    PollCounter polls_;
    PollPacer pacer_;
    unsigned long long owed_ = 0;  // polls let through without a look, for the time a wait stood for
    bool events_waiting_ = false;  // a wait for the host ended with its events not yet taken in
    int check_every_;              // requests between looks at the clock
    int requests_ = 0;             // ... since the last look
};

}  // namespace platform
