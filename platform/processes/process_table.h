// The host's processes as /proc lists them: each one's state, process
// group and session.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace platform {

struct ProcessState {
    char state;  // R running, S asleep, D in the disk's wait, T stopped, Z ended, ...
    pid_t group;
    pid_t session;
    bool ended() const { return state == 'Z' || state == 'X'; }
};

// From a process's or thread's stat file; nothing once it is gone.
std::optional<ProcessState> state_of(const std::filesystem::path& stat_file);

// Each process's directory under /proc (/proc/PID), as listed now.
template <class Visit>
void for_each_process(Visit visit)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator process("/proc", error), end; process != end; process.increment(error))
        if (process->path().filename().string().find_first_not_of("0123456789") == std::string::npos)
            visit(process->path());
}

}  // namespace platform
