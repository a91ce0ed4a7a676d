#include "platform/processes/process_table.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

std::optional<ProcessState> state_of(const std::filesystem::path& stat_file)
{
    std::ifstream file(stat_file);
    std::string stat;
    std::getline(file, stat);
    // pid (name) state ppid pgrp session ...; the name may hold anything.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(name_end + 1));
    ProcessState state{};
    pid_t parent;
    if (!(fields >> state.state >> parent >> state.group >> state.session))
        return std::nullopt;
    return state;
}

}  // namespace platform
