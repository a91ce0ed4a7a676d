// getch, kbhit, delay, sound and nosound: what they ask of the display, what
// they take from the keyboard queue, and what they trace.
#include <gtest/gtest.h>

#include <vector>

#include "trace_fixture.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace platform {
namespace {

// Records every call; brings a key after a number of key reads.
class RecordingDisplay final : public Display {
public:
    std::vector<InputRequest> requests;
    std::vector<int> sleeps;
    std::vector<int> tones;
    int key_after_reads = 0;  // 0: never

    std::optional<std::string> open(gfx::Size) override { return std::nullopt; }
    void close() override {}
    void serve(InputRequest r) override
    {
        requests.push_back(r);
        if (r == InputRequest::key_read && --key_after_reads == 0)
            runtime().keys.push_extended(59);
    }
    void sleep(int ms) override { sleeps.push_back(ms); }
    void tone(int hz) override { tones.push_back(hz); }
};

class Console : public testing::Test {
protected:
    void SetUp() override
    {
        runtime().keys = {};
        auto d = std::make_unique<RecordingDisplay>();
        display = d.get();
        runtime().display = std::move(d);
    }
    void TearDown() override
    {
        runtime().display.reset();
        runtime().keys = {};
    }
    RecordingDisplay* display = nullptr;
};

TEST_F(Console, GetchWaitsThroughTheDisplayUntilAKeyComes)
{
    display->key_after_reads = 3;
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(display->requests, std::vector<InputRequest>(3, InputRequest::key_read));
    EXPECT_EQ(getch(), 59) << "the scan code follows without waiting";
    EXPECT_EQ(display->requests.size(), 3u);
}

TEST_F(Console, GetchTakesAWaitingKeyWithoutAskingTheDisplay)
{
    runtime().keys.push_ordinary(27);
    runtime().keys.push_ordinary('x');
    EXPECT_EQ(getch(), 27);
    EXPECT_EQ(getch(), 'x');
    EXPECT_TRUE(display->requests.empty());
}

TEST_F(Console, KbhitTestsOnceAndLeavesTheKeyToBeRead)
{
    EXPECT_EQ(kbhit(), 0);
    runtime().keys.push_ordinary(13);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(display->requests, std::vector<InputRequest>(3, InputRequest::key_test));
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
    EXPECT_EQ(display->sleeps, (std::vector<int>{300, 0}));
    EXPECT_EQ(display->tones, (std::vector<int>{80, 0}));
    EXPECT_EQ(trace.text(), "delay 300\ntone 80\ntone off\ndelay 0\n");
}

TEST_F(Console, OutOfRangeNumbersAreHeldToTheLargestInt)
{
    delay(4000000000u);
    sound(4000000000u);
    EXPECT_EQ(display->sleeps, (std::vector<int>{INT_MAX}));
    EXPECT_EQ(display->tones, (std::vector<int>{INT_MAX}));
}

TEST(ConsoleWithoutDisplay, UsesTheQueueAsItIs)
{
    ASSERT_FALSE(runtime().display);
    runtime().keys = {};
    EXPECT_EQ(kbhit(), 0);
    runtime().keys.push_ordinary('q');
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'q');
    delay(1000);  // returns at once
    sound(80);
    nosound();
}

TEST(ConsoleWithoutDisplayDeathTest, GetchWithNoKeyEndsLikeAnExhaustedScript)
{
    ASSERT_FALSE(runtime().display);
    runtime().keys = {};
    EXPECT_EXIT(getch(), testing::ExitedWithCode(3), "input script exhausted");
}

}  // namespace
}  // namespace platform
