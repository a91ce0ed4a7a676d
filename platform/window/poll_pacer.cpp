#include "platform/window/poll_pacer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// An idle menu waits this long at most: the polls of that time then go by
// at once, so the blanker starts at most this late.
constexpr auto idle_look = 1s;
constexpr auto pace_lag = 50ms;  // polls further behind start a new budget

}  // namespace

void PollPacer::restart(Clock::time_point now, unsigned long long polls)
{
    start_ = now;
    from_ = polls;
}

std::optional<PollPacer::Clock::time_point> PollPacer::wait_until(Clock::time_point now,
                                                                  unsigned long long polls)
{
    if (!paced())
        return std::nullopt;
    const auto rate = static_cast<unsigned long long>(rate_);
    // A whole second's polls move the start on, so that the numbers stay small.
    while (polls - from_ >= rate) {
        start_ += 1s;
        from_ += rate;
    }
    const auto due = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                  static_cast<double>(polls - from_) / static_cast<double>(rate_)));
    if (now > due + pace_lag) {
        restart(now, polls);
        return std::nullopt;
    }
    if (due > now)
        return now + idle_look;
    return std::nullopt;
}

unsigned long long PollPacer::owed(Clock::time_point now, unsigned long long polls) const
{
    if (!paced() || now <= start_)
        return 0;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const auto due = static_cast<unsigned long long>(seconds * static_cast<double>(rate_));
    const unsigned long long made = polls - from_;
    return due > made ? due - made : 0;
}

}  // namespace platform
