// The far-address table: segments are registered blocks, offsets places inside.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/interrupts.h"
#include "tests/support/fresh_runtime.h"

namespace {

// Every test starts with an empty table.
class FarMemory : public testing::Test {
    // GoogleTest builds a new fixture object for each test, so the runtime is set up afresh and no
    // segment registered by one test reaches the next.
    test_support::FreshRuntime fresh_;
};

unsigned char block_a[100];
unsigned char block_b[40];
// Sixteen bytes more than a 16-bit offset can name, so that place 0x10000 lies inside the vector
// and yet has no offset.
std::vector<unsigned char> large_block(0x10000 + 16);

TEST_F(FarMemory, AddressesInsideABlockRoundTrip)
{
    std::uint16_t seg = far_register(block_a, sizeof block_a);
    ASSERT_NE(seg, 0);
    // Places 0 and 99 are the first and the last byte of the 100-byte block.
    for (std::size_t place : {0u, 1u, 57u, 99u}) {
        SCOPED_TRACE(place);
        const void* p = block_a + place;
        EXPECT_EQ(FP_SEG(p), seg);
        EXPECT_EQ(FP_OFF(p), place);
        EXPECT_EQ(MK_FP(seg, static_cast<std::uint16_t>(place)), p);
    }
}

TEST_F(FarMemory, EachBlockHasItsOwnSegmentAndRegisteringAgainKeepsIt)
{
    std::uint16_t a = far_register(block_a, sizeof block_a);
    std::uint16_t b = far_register(block_b, sizeof block_b);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(far_register(block_a, sizeof block_a), a);
    EXPECT_EQ(far_register(block_b, sizeof block_b), b);
    EXPECT_EQ(MK_FP(b, 3), block_b + 3);
    EXPECT_EQ(MK_FP(a, 3), block_a + 3);
}

TEST_F(FarMemory, AddressesOutsideEveryBlockHaveSegmentAndOffsetZero)
{
    far_register(block_b, sizeof block_b);
    static unsigned char unregistered[8];
    // Segment 0 stands for "no block", so the offset 0 beside it does not mean the start of a
    // block.
    for (const void* p : {static_cast<const void*>(unregistered), static_cast<const void*>(nullptr)}) {
        EXPECT_EQ(FP_SEG(p), 0);
        EXPECT_EQ(FP_OFF(p), 0);
    }
}

TEST_F(FarMemory, FarAddressesThatNameNoBlockGiveNull)
{
    std::uint16_t b = far_register(block_b, sizeof block_b);
    struct Case {
        const char* what;
        std::uint16_t seg, off;
    };
    // Only block_b is registered here. It has 40 bytes, so 39 is its last valid offset and 40 the
    // first that gives null.
    for (Case c : {Case{"segment 0", 0, 0}, Case{"offset at the block's end", b, 40},
                   Case{"offset far beyond", b, 0xFFFF}, Case{"segment past the table", 0xFFFF, 0},
                   Case{"a segment never handed out", 999, 0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MK_FP(c.seg, c.off), nullptr);
    }
}

TEST_F(FarMemory, EmptyOrNullBlocksAreNotRegistered)
{
    EXPECT_EQ(far_register(nullptr, 10), 0);
    EXPECT_EQ(far_register(block_a, 0), 0);
}

TEST_F(FarMemory, OnlyTheFirst64KiBOfALargeBlockHaveOffsets)
{
    std::uint16_t seg = far_register(large_block.data(), large_block.size());
    ASSERT_NE(seg, 0);
    EXPECT_EQ(FP_OFF(large_block.data() + 0xFFFF), 0xFFFF);
    EXPECT_EQ(FP_SEG(large_block.data() + 0xFFFF), seg);
    EXPECT_EQ(FP_SEG(large_block.data() + 0x10000), 0);
    EXPECT_EQ(FP_OFF(large_block.data() + 0x10000), 0);
}

TEST_F(FarMemory, ABlockOverlappingARegisteredOneTakesItsSegment)
{
    static unsigned char memory[64];
    std::uint16_t first = far_register(memory, 32);
    // This range, bytes 16 to 63, shares bytes 16 to 31 with the first block. The segment number
    // is kept but now starts at memory + 16, so offset 47 is byte 16 + 47 = 63, the last one, and
    // a far address made before names a place 16 bytes further on.
    std::uint16_t second = far_register(memory + 16, 48);
    EXPECT_EQ(second, first);
    EXPECT_EQ(FP_SEG(memory), 0) << "the old block is gone";
    EXPECT_EQ(FP_OFF(memory + 16), 0);
    EXPECT_EQ(MK_FP(second, 47), memory + 63);
}

}  // namespace
