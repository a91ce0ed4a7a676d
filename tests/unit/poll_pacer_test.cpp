// The pacing of input polls: an idle menu's polls wait seldom, and the polls
// that a wait stands for are let through, so the blanker's count of 1,300,000
// polls still takes a minute at 21,700 polls a second.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/window/poll_pacer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = PollPacer::Clock;
using Seconds = std::chrono::duration<double>;

constexpr long rate = 21700;
constexpr int requests_between_looks = 10;  // as the window's display looks at the clock
const Clock::time_point start = Clock::time_point{} + 1000s;

// An idle menu's poll loop on a clock that only waits move: each poll costs
// nothing, every few polls the pacer is asked, a wait lasts until the time
// it gives, and the polls owed then go by without a look.
struct IdleRun {
    Clock::time_point now = start;
    int waits = 0;
};

IdleRun idle_polls(unsigned long long count)
{
    PollPacer pacer(rate);
    IdleRun run;
    pacer.restart(run.now, 0);
    unsigned long long owed = 0;
    for (unsigned long long polls = 1; polls <= count; ++polls) {
        if (owed > 0) {
            --owed;
            continue;
        }
        if (polls % requests_between_looks != 0)
            continue;
        if (auto until = pacer.wait_until(run.now, polls)) {
            ++run.waits;
            run.now = *until;
            owed = pacer.owed(run.now, polls);
        }
    }
    return run;
}

TEST(PollPacer, BlankerCountTakesAMinuteWithAboutOneWaitASecond)
{
    const IdleRun run = idle_polls(1'300'000);
    const double elapsed = Seconds(run.now - start).count();
    EXPECT_GE(elapsed, 1'300'000.0 / rate - 0.01);
    EXPECT_LE(elapsed, 1'300'000.0 / rate + 1.0);
    EXPECT_LE(run.waits, 61);
}

TEST(PollPacer, WaitCutShortByInputOwesThePollsOfItsTime)
{
    PollPacer pacer(rate);
    pacer.restart(start, 0);
    ASSERT_TRUE(pacer.wait_until(start, requests_between_looks).has_value());
    // Input came after a quarter of a second.
    EXPECT_EQ(pacer.owed(start + 250ms, requests_between_looks), rate / 4 - requests_between_looks);
}

TEST(PollPacer, PollsOnTheirBudgetOweNothing)
{
    PollPacer pacer(rate);
    pacer.restart(start, 0);
    EXPECT_EQ(pacer.owed(start, 0), 0u);
    EXPECT_EQ(pacer.owed(start + 1s, rate), 0u);
    EXPECT_EQ(pacer.owed(start + 1s, rate + 100), 0u);  // ahead
}

// An editor, a command or a key wait kept the program from polling: the
// poll loop's count stands still meanwhile, so nothing is caught up.
TEST(PollPacer, PollsFarBehindStartANewBudget)
{
    PollPacer pacer(rate);
    pacer.restart(start, 0);
    EXPECT_FALSE(pacer.wait_until(start + 5s, 100).has_value());
    EXPECT_EQ(pacer.owed(start + 5s, 100), 0u);
    EXPECT_TRUE(pacer.wait_until(start + 5s, 200).has_value());
}

TEST(PollPacer, RateZeroNeverWaits)
{
    PollPacer pacer(0);
    pacer.restart(start, 0);
    EXPECT_FALSE(pacer.wait_until(start, 1'000'000).has_value());
    EXPECT_EQ(pacer.owed(start + 10s, 0), 0u);
}

}  // namespace
}  // namespace platform
