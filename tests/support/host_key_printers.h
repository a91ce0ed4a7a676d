// Host key presses and DOS keys as a failed comparison prints them.
#pragma once

#include <ostream>

#include "platform/input/host_keys.h"

namespace platform {

inline void PrintTo(const HostKeyPress& p, std::ostream* os)
{
    *os << "key " << static_cast<int>(p.key) << " number " << p.number << (p.held.shift ? " shift" : "")
        << (p.held.ctrl ? " ctrl" : "") << (p.held.alt ? " alt" : "") << (p.num_lock ? " num_lock" : "");
}

inline void PrintTo(DosKey k, std::ostream* os)
{
    *os << (k.extended ? "extended " : "ordinary ") << k.code;
}

}  // namespace platform
