// rand's state: never seeded, so every run gives the same sequence.
#pragma once

#include <cstdint>

namespace platform {

struct RandomSequence {
    std::uint32_t next = 1;
};

}  // namespace platform
