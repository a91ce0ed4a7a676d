/*
 * Hands out malloc blocks within a settable limit: farmalloc asks fits, stores the size in a
 * header before the block and adds it to the in_use count, which farfree later lowers by that
 * header.
 */
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"

namespace {

// Each block starts with its size, so that farfree can give it back to the
// heap that MENU_FAR_HEAP sets.
struct alignas(std::max_align_t) BlockHeader {
    unsigned long size;
};

unsigned long& in_use() { return platform::runtime().far_heap.in_use; }

bool fits(unsigned long nbytes)
{
    long heap = platform::runtime().settings.far_heap;
    if (nbytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader))
        return false;
    if (heap < 0)
        return true;
    auto limit = static_cast<unsigned long>(heap);
    // With a limit of 1000 and 600 in use, 400 fits and 401 does not; testing in_use first keeps
    // the subtraction from wrapping.
    return in_use() <= limit && nbytes <= limit - in_use();
}

}  // namespace

void* farmalloc(unsigned long nbytes)
{
    if (!fits(nbytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + nbytes));
    if (header == nullptr)
        return nullptr;
    header->size = nbytes;
    in_use() += nbytes;
    // The header's alignment carries over to the block behind it.
    return header + 1;
}

void farfree(void* block)
{
    if (block == nullptr)
        return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    in_use() -= header->size;
    std::free(header);
}
