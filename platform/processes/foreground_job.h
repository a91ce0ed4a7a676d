// A command that the program waits for, run as a shell runs a job in the
// foreground: in a process group of its own, which has the terminal while
// the command runs when the program's group had it. Ctrl-C and Ctrl-\ are
// the command's alone; a SIGTERM or SIGHUP sent to the program reaches the
// command's whole group, and the program waits for that group's end
// (job_ending.h); when the terminal stops the command (Ctrl-Z), the
// program's group stops with it, and both go on together, except in kiosk
// use: there nobody may get the shell that started the program, and the
// command goes on at once, the terminal still its.
#pragma once

#include <functional>

namespace platform {

struct JobEnd {
    // As a shell reports it (128 + the signal that ended the command); -1:
    // it did not start, or could not be waited for, and errno says why.
    int status;
    // The SIGTERM or SIGHUP that came meanwhile and was passed on; 0: none.
    int ending_signal;
};

// Starts program with argv (ending in a null pointer) and this process's
// environment, calls started (when given) once it runs, and waits until it
// has ended. In kiosk use the terminal's stop does not stop the program.
JobEnd run_in_foreground(const char* program, char* const argv[], bool kiosk,
                         const std::function<void()>& started = {});

}  // namespace platform
