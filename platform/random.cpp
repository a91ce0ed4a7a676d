#include <cstdint>

#include "platform/dos.h"

namespace {
// Never seeded: every run gives the same sequence.
std::uint32_t next = 1;
}  // namespace

namespace dos {

int rand()
{
    next = next * 1103515245u + 12345u;
    return static_cast<int>((next / 65536u) % 32768u);
}

}  // namespace dos
