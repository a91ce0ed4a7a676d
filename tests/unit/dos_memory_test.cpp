// farmalloc and farfree over a heap of MENU_FAR_HEAP bytes; rand's fixed sequence.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"
#include "tests/support/fresh_runtime.h"

namespace {

// Checks the far heap's accounting and the random sequence, both of which live in the runtime.
// Each test takes a fresh runtime first and then sets the far_heap limit it needs, where -1 means
// no limit; blocks handed out count against the limit until farfree returns them.
TEST(FarHeap, WithoutALimitBlocksAreGivenAndUsable)
{
    test_support::FreshRuntime fresh;
    platform::runtime().settings.far_heap = -1;
    std::vector<void*> blocks;
    for (unsigned long size : {0ul, 1ul, 4800ul, 1ul << 20}) {
        SCOPED_TRACE(size);
        void* p = farmalloc(size);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5a, size);
        blocks.push_back(p);
    }
    for (void* p : blocks)
        farfree(p);
    farfree(nullptr);
}

TEST(FarHeap, TheHeapLimitRefusesWhatWouldNotFitAndFreeingGivesItBack)
{
    test_support::FreshRuntime fresh;
    platform::runtime().settings.far_heap = 1000;
    void* a = farmalloc(600);
    ASSERT_NE(a, nullptr);
    // Cleared so that ENOMEM can only come from the refused call. 600 + 401 is one byte over the
    // limit, while 600 + 400 below fills it exactly, so only the requested bytes count.
    errno = 0;
    EXPECT_EQ(farmalloc(401), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    void* b = farmalloc(400);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(farmalloc(1), nullptr);
    farfree(a);
    void* c = farmalloc(600);
    EXPECT_NE(c, nullptr);
    farfree(b);
    farfree(c);
}

TEST(FarHeap, AHeapOfNothingRefusesEveryBlockButAnEmptyOne)
{
    test_support::FreshRuntime fresh;
    platform::runtime().settings.far_heap = 0;
    EXPECT_EQ(farmalloc(1), nullptr);
    void* empty = farmalloc(0);
    EXPECT_NE(empty, nullptr);
    farfree(empty);
}

TEST(FarHeap, ASizeBeyondTheHostIsRefused)
{
    test_support::FreshRuntime fresh;
    platform::runtime().settings.far_heap = -1;
    // Adding even a few bytes to sizes this near the top would wrap round to a small number: ~0ul
    // + 16 is 15.
    EXPECT_EQ(farmalloc(~0ul), nullptr);
    EXPECT_EQ(farmalloc(~0ul - 8), nullptr);
}

// 0 when the first numbers are the fixed ones and all are within 0..32767.
int check_sequence()
{
    // A result of 1 means a wrong opening number, 2 a number out of range.
    const int first[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    for (int expected : first)
        if (dos::rand() != expected)
            return 1;
    for (int i = 0; i < 100000; ++i) {
        int r = dos::rand();
        if (r < 0 || r > 32767)
            return 2;
    }
    return 0;
}

TEST(Rand, GivesTheSameSequenceInEveryRun)
{
    test_support::FreshRuntime fresh;
    EXPECT_EQ(check_sequence(), 0);
    // 100010 numbers have been drawn by now, so the opening ones return only because reset
    // restarts the sequence.
    platform::runtime().reset();
    EXPECT_EQ(check_sequence(), 0) << "a run that starts afresh draws the same numbers";
}

}  // namespace
