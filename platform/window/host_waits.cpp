#include "platform/window/host_waits.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr auto pump_interval = 1ms;        // host events are taken in at least this often
constexpr int unpaced_check_every = 256;   // requests between looks at the clock when unpaced
constexpr auto key_wait_slice = 1s;        // getch and the text screen look at the clock this often
constexpr auto unwatched_events = 10ms;    // without a descriptor for the host's events, they are taken in this often

int whole_ms(HostWaits::Clock::duration d)
{
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 1, 1000));
}

}  // namespace

HostWaits::HostWaits(const Settings& settings, EventSource& events, Input& input, FrameKeeper& frames)
    : events_(events),
      input_(input),
      frames_(frames),
      pacer_(settings.poll_rate),
      check_every_(settings.poll_rate > 0 ? static_cast<int>(std::clamp(settings.poll_rate / 2000, 1L, 1000L))
                                          : unpaced_check_every)
{
}

void HostWaits::serve_poll(bool poll)
{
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
    frames_.present_if_due();
    // Input just taken in is the program's to see first.
    const bool input = (events_waiting_ || now - last_pump_ >= pump_interval) && take_events();
    frames_.switch_screen_if_asked();
    if (!input)
        pace(now);
}

// Keeps the polls to MENU_POLL_RATE a second: polls ahead of the clock
// wait until the host has news or the pacer's time has come, and the polls
// that the wait stood for then go by at once, before the host's events are
// taken in, as they would have come before them.
void HostWaits::pace(Clock::time_point now)
{
    if (const auto until = pacer_.wait_until(now, polls_.polls())) {
        wait_for_host(*until);
        owed_ = pacer_.owed(Clock::now(), polls_.polls());
    }
}

// Until the host has events (left for take_events), a picture or a switch
// is due, or the time has come.
void HostWaits::wait_for_host(Clock::time_point until)
{
    const auto now = Clock::now();
    const Clock::duration wait = frames_.until_due(now, until - now);
    if (wait > Clock::duration::zero())
        events_waiting_ = events_.wait(whole_ms(wait));
}

void HostWaits::restart(Clock::time_point now)
{
    owed_ = 0;
    pacer_.restart(now, polls_.polls());
}

void HostWaits::wait_for_key()
{
    owed_ = 0;
    while (input_.keys.empty() && !input_.end_request)
        wait_events(Clock::now() + key_wait_slice, true);
}

// Until input comes, an end is requested, or the wait set has news, the
// host's events are taken in and the picture shown when due. The wait is
// one poll on the wait set's descriptors and the X connection together.
void HostWaits::serve_text(const WaitSet& news)
{
    const auto command_due = news.deadline.value_or(Clock::time_point::max());
    for (;;) {
        // Shown first: a present may read events into Xlib's queue, which the
        // poll would not see.
        frames_.present_if_due();
        const bool events = events_.made() && take_events();
        if (events || !input_.terminal_keys.empty() || input_.end_request)
            return;
        const auto now = Clock::now();
        if (now >= command_due)
            return;
        std::array<pollfd, std::tuple_size_v<decltype(news.descriptors)> + 1> waits{};
        std::copy_n(news.descriptors.begin(), news.count, waits.begin());
        nfds_t count = news.count;
        if (events_.descriptor() >= 0)
            waits[count++] = {events_.descriptor(), POLLIN, 0};
        const auto wait = std::min<Clock::duration>(until_next_look(now), command_due - now);
        if (::poll(waits.data(), count, whole_ms(wait)) > 0 &&
            std::any_of(waits.begin(), waits.begin() + static_cast<std::ptrdiff_t>(news.count),
                        [](const pollfd& p) { return p.revents != 0; })) {
            if (events_.made())
                take_events();
            return;
        }
    }
}

// How long a wait for the host's events may last: until a picture or a
// switch is due, and no longer than a slice, or than the host's events may
// go unseen when there is no descriptor to wait on for them.
HostWaits::Clock::duration HostWaits::until_next_look(Clock::time_point now) const
{
    Clock::duration wait = frames_.until_due(now, key_wait_slice);
    if (events_.descriptor() < 0 && events_.made())
        wait = std::min<Clock::duration>(wait, unwatched_events);
    return wait;
}

bool HostWaits::wait_events(Clock::time_point until, bool until_input)
{
    for (;;) {
        if (events_.lost()) {
            // Nothing to take in any more: the next input service ends the program.
            if (!until_input)
                std::this_thread::sleep_until(until);
            return until_input;
        }
        frames_.switch_screen_if_asked();
        frames_.present_if_due();
        auto now = Clock::now();
        if (now >= until)
            return false;
        const Clock::duration wait = frames_.until_due(now, until - now);
        const bool got = events_.wait(whole_ms(wait));
        last_pump_ = Clock::now();
        if (got && take_events() && until_input)
            return true;
    }
}

bool HostWaits::take_events()
{
    last_pump_ = Clock::now();
    events_waiting_ = false;
    const bool input = !events_.lost() && events_.take();
    frames_.switch_screen_if_asked();
    return input || events_.lost();
}

}  // namespace platform
