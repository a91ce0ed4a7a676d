/*
 * Steps the runtime's linear congruential state, giving 0 to 32767.
 */
#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"

namespace dos {

int rand()
{
    std::uint32_t& next = platform::runtime().random.next;
    next = next * 1103515245u + 12345u;
    // Drops the low bits, which repeat soonest: state 1 first gives 16838.
    return static_cast<int>((next / 65536u) % 32768u);
}

}  // namespace dos
