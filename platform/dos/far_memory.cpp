// The far-address table: a segment is the 1-based number of a registered
// block, an offset the place inside it. Segment 0 names no block.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"

namespace {

using platform::FarBlock;

constexpr std::size_t far_table_size = platform::FarBlockTable::size;

std::array<FarBlock, far_table_size>& far_blocks() { return platform::runtime().far_blocks.blocks; }

// The table index of the block that holds p, or far_table_size.
std::size_t block_holding(const void* p)
{
    for (std::size_t i = 0; i < far_blocks().size(); ++i)
        if (far_blocks()[i].holds(p))
            return i;
    return far_table_size;
}

std::uint16_t segment_of(std::size_t index) { return static_cast<std::uint16_t>(index + 1); }

}  // namespace

// A block that overlaps a registered one takes its place and its segment:
// the old block's memory is no longer what it was.
std::uint16_t far_register(const void* base, std::size_t size)
{
    if (base == nullptr || size == 0)
        return 0;
    FarBlock block{static_cast<const unsigned char*>(base), size};
    std::size_t slot = far_table_size;
    for (std::size_t i = 0; i < far_blocks().size(); ++i) {
        if (far_blocks()[i].overlaps(block)) {
            far_blocks()[i] = slot == far_table_size ? block : FarBlock{};
            slot = std::min(slot, i);
        }
    }
    if (slot != far_table_size)
        return segment_of(slot);
    for (std::size_t i = 0; i < far_blocks().size(); ++i) {
        if (far_blocks()[i].base == nullptr) {
            far_blocks()[i] = block;
            return segment_of(i);
        }
    }
    return 0;  // table full
}

std::uint16_t FP_SEG(const void* p)
{
    std::size_t i = block_holding(p);
    return i == far_table_size ? 0 : segment_of(i);
}

std::uint16_t FP_OFF(const void* p)
{
    std::size_t i = block_holding(p);
    if (i == far_table_size)
        return 0;
    return static_cast<std::uint16_t>(static_cast<const unsigned char*>(p) - far_blocks()[i].base);
}

const void* MK_FP(std::uint16_t seg, std::uint16_t off)
{
    if (seg == 0 || seg > far_table_size)
        return nullptr;
    const FarBlock& block = far_blocks()[seg - 1u];
    if (block.base == nullptr || off >= block.reach())
        return nullptr;
    return block.base + off;
}
