// A child's exit status as a shell reports it.
#pragma once

#include <sys/wait.h>

namespace platform {

// The status from waitpid's: the exit status, or 128 + the number of the
// signal that ended the child.
constexpr int status_of_wait(int wait_status)
{
    return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : WEXITSTATUS(wait_status);
}

}  // namespace platform
