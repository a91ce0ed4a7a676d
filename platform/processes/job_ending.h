// How a command's job ends when the program ends while the command runs (a
// SIGTERM or SIGHUP passed on to it, or the window's close button hanging
// its terminal up): the program waits until every process of the job has
// ended, for a grace of 2 s at most, then ends what is left with SIGKILL,
// so that nothing of the job outlives the program. A process that has left
// the job on purpose, in a session of its own (setsid, a daemon), is not of
// it and is left alone, as any shell leaves it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace platform {

// The processes of a job: those of the process group, or of the session
// when one is given (the group is then its leader's).
struct Job {
    pid_t group = 0;
    pid_t session = 0;
};

inline constexpr std::chrono::milliseconds job_grace{2000};

// Returns once no process of the job is left but ended ones. A signal (not
// 0) goes meanwhile to each process of the group as it is seen, with
// SIGCONT should it be stopped; to the session's leader only once the
// others of its group have ended: its end hangs the terminal up for them
// (SIGHUP), before they could act on the signal itself. reap_command is
// called often, to take the status of the command's own process (this
// process's child) when it ends.
void end_whole_job(Job job, int signal, const std::function<void()>& reap_command);

}  // namespace platform
