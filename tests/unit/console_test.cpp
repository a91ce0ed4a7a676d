// getch, kbhit, delay, sound and nosound: what they ask of the display, what
// they take from the keyboard queue, and what they trace.
#include <gtest/gtest.h>

#include <vector>

#include "trace_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"
#include "tests/support/fake_display.h"
#include "tests/support/fresh_runtime.h"

namespace platform {
namespace {

// Runs the console calls against the key queue of the shared runtime and a fake display that logs
// the requests and numbers it is given. A test first fills the queue or sets a hook on the
// display, then makes its calls and compares the logs. With a display installed, kbhit asks it
// even when a key is waiting, while getch asks only when the queue is empty. A call that ends the
// program runs in a death test's child, so the parent's queue and runtime stay as they were.
KeyQueue& keys() { return runtime().input.keys; }

class Console : public testing::Test {
protected:
    // Members are built in the order declared, so the runtime is fresh before the fake display is
    // installed.
    test_support::FreshRuntime fresh_;
    test_support::FakeDisplay& display = test_support::install_fake_display();
};

TEST_F(Console, GetchWaitsThroughTheDisplayUntilAKeyComes)
{
    // A key arrives during the third key read.
    display.on_serve = [&](InputRequest) {
        // The display logs a request before it calls this hook, so size 3 means the third read is
        // being served; after the first two getch finds no key and asks again.
        if (display.served.size() == 3)
            keys().push_extended(59);
    };
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(display.served, std::vector<InputRequest>(3, InputRequest::key_read));
    EXPECT_EQ(getch(), 59) << "the scan code follows without waiting";
    EXPECT_EQ(display.served.size(), 3u);
}

TEST_F(Console, GetchTakesAWaitingKeyWithoutAskingTheDisplay)
{
    keys().push_ordinary(27);
    keys().push_ordinary('x');
    EXPECT_EQ(getch(), 27);
    EXPECT_EQ(getch(), 'x');
    EXPECT_TRUE(display.served.empty());
}

TEST_F(Console, KbhitTestsOnceAndLeavesTheKeyToBeRead)
{
    EXPECT_EQ(kbhit(), 0);
    keys().push_ordinary(13);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(display.served, std::vector<InputRequest>(3, InputRequest::key_test));
    EXPECT_EQ(getch(), 13);
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(Console, DelayAndToneGoToTheDisplayAndTheTrace)
{
    trace_test::TraceCapture trace;
    delay(300);
    sound(80);
    nosound();
    delay(0);
    EXPECT_EQ(display.sleeps, (std::vector<int>{300, 0}));
    EXPECT_EQ(display.tones, (std::vector<int>{80, 0}));
    EXPECT_EQ(trace.text(), "delay 300\ntone 80\ntone off\ndelay 0\n");
}

TEST_F(Console, OutOfRangeNumbersAreHeldToTheLargestInt)
{
    // 4000000000 fits a 32-bit unsigned but lies beyond INT_MAX, 2147483647, so a plain conversion
    // to int would turn it negative.
    delay(4000000000u);
    sound(4000000000u);
    EXPECT_EQ(display.sleeps, (std::vector<int>{INT_MAX}));
    EXPECT_EQ(display.tones, (std::vector<int>{INT_MAX}));
}

TEST(ConsoleWithoutDisplay, UsesTheQueueAsItIs)
{
    test_support::FreshRuntime fresh;
    EXPECT_EQ(kbhit(), 0);
    keys().push_ordinary('q');
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'q');
    delay(1000);  // returns at once
    sound(80);
    nosound();
}

TEST(ConsoleWithoutDisplayDeathTest, GetchWithNoKeyEndsLikeAnExhaustedScript)
{
    test_support::FreshRuntime fresh;
    EXPECT_EXIT(getch(), testing::ExitedWithCode(3), "^menu: input script exhausted\n$");
}

using ConsoleDeathTest = Console;

// The window's close button as a display takes it in: a request, which the
// input service carries out once the display has returned.
const EndRequest window_closed{ExitStatus::ended, ""};

TEST_F(ConsoleDeathTest, AnEndRequestEndsTheProgramAtTheInputService)
{
    struct Case {
        EndRequest request;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {window_closed, 69, "^$"},
        {{ExitStatus::script_exhausted, "input script exhausted"}, 3, "^menu: input script exhausted\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        display.on_serve = [&](InputRequest) { runtime().input.end_request = c.request; };
        keys().push_ordinary('k');
        EXPECT_EXIT(kbhit(), testing::ExitedWithCode(c.status), c.error);
        // The kbhit above ran in a child, so 'k' is still queued here; getch would take it without
        // asking the display, and the hook that makes the request would not run.
        keys() = {};
        EXPECT_EXIT(getch(), testing::ExitedWithCode(c.status), c.error);
    }
}

TEST_F(ConsoleDeathTest, AnEndRequestWaitsThroughADelayForTheNextInputService)
{
    display.on_sleep = [](int) { runtime().input.end_request = window_closed; };
    delay(200);
    // The delay returns normally and leaves the request pending; kbhit is the call that acts on
    // it.
    EXPECT_TRUE(runtime().input.end_request);
    EXPECT_EXIT(kbhit(), testing::ExitedWithCode(69), "^$");
}

}  // namespace
}  // namespace platform
