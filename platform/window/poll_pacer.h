// Pacing of the input polls to a rate a second (MENU_POLL_RATE), by a
// budget: from the budget's start the polls are due one after another at
// that rate. Polls ahead of the clock wait; the display waits for the host's
// input or for the time given, whichever comes first, and then lets through
// at once the polls that the time waited stands for, so that counts of polls
// (the blanker's) see the time go by as if every poll had waited its turn.
#pragma once

#include <chrono>
#include <optional>

namespace platform {

class PollPacer {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 paces nothing.
    explicit PollPacer(long rate) : rate_(rate) {}

    bool paced() const { return rate_ > 0; }

    // A new budget from now, the polls counted so far not owed.
    void restart(Clock::time_point now, unsigned long long polls);

    // After `polls` polls at `now`: the latest time to wait until, when they
    // are ahead of their budget (a second on). Polls far behind it (the program was busy,
    // or waited for a key) start a new budget instead: no catching up.
    std::optional<Clock::time_point> wait_until(Clock::time_point now, unsigned long long polls);

    // The polls due by `now` that have not been made: after a wait, those
    // that the time waited stands for.
    unsigned long long owed(Clock::time_point now, unsigned long long polls) const;

private:
    long rate_;
    Clock::time_point start_{};
    unsigned long long from_ = 0;  // the poll count at start_
};

}  // namespace platform
