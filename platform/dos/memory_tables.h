// The DOS memory services' bookkeeping: the far-address table of registered
// blocks, and what farmalloc has handed out of the MENU_FAR_HEAP heap.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

struct FarBlock {
    const unsigned char* base = nullptr;
    std::size_t size = 0;

    // A place inside the block must be an offset, so it reaches at most 64 KiB in.
    std::size_t reach() const { return std::min<std::size_t>(size, 0x10000); }
    bool holds(const void* p) const
    {
        auto at = reinterpret_cast<std::uintptr_t>(p);
        return base != nullptr && at >= start() && at - start() < reach();
    }
    bool overlaps(const FarBlock& o) const
    {
        return base != nullptr && start() < o.start() + o.size && o.start() < start() + size;
    }
    std::uintptr_t start() const { return reinterpret_cast<std::uintptr_t>(base); }
};

// Segment n names blocks[n - 1]; segment 0 names no block.
struct FarBlockTable {
    static constexpr std::size_t size = 64;
    std::array<FarBlock, size> blocks{};
};

struct FarHeap {
    unsigned long in_use = 0;  // bytes in blocks not yet freed
};

}  // namespace platform
