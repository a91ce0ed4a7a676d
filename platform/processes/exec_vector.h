// The argument and environment vectors that exec takes.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Pointers to the strings' characters, ended by a null pointer; valid while
// the strings are.
inline std::vector<char*> exec_vector(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace platform
