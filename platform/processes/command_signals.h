// How the program handles signals while it waits for a command, and
// afterwards as before: Ctrl-C and Ctrl-\ (SIGINT, SIGQUIT) are ignored, as
// they are the command's; SIGCHLD is at its default; SIGTERM and SIGHUP are
// passed to the command's process group, unless the program's caller
// ignores them: they then stay ignored, as a shell leaves them. A passed
// signal interrupts a wait (EINTR); the program ends by it once the
// command's whole job has ended (job_ending.h).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <array>

namespace platform {

class SignalsWhileWaiting {
public:
    SignalsWhileWaiting();
    ~SignalsWhileWaiting();
    SignalsWhileWaiting(const SignalsWhileWaiting&) = delete;
    SignalsWhileWaiting& operator=(const SignalsWhileWaiting&) = delete;

    // From now on signals are passed to this group; one that came while the
    // command started is passed now.
    void command_started(pid_t group);
    void command_ended();
    // The SIGTERM or SIGHUP passed on so far; 0: none.
    int passed() const;

    // The signals that this process ignores only for the command's sake;
    // the command gets their default back, and SIGXFSZ's, which start-up
    // ignores.
    sigset_t command_defaults() const;

private:
    struct Saved {
        int signal;
        struct sigaction before;
    };
    std::array<Saved, 5> saved_{{{SIGINT, {}}, {SIGQUIT, {}}, {SIGCHLD, {}}, {SIGTERM, {}}, {SIGHUP, {}}}};
};

}  // namespace platform
