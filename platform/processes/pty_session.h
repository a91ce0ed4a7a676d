// A program on a pseudo-terminal of its own, the text screen's terminal for
// a command. The program leads a session of its own with the terminal as
// its controlling terminal, so a Ctrl-C typed into the terminal interrupts
// it and not the launcher. Its output is read and keys are written to it
// without waiting; its end is learned without waiting too, and both have a
// descriptor that a display can wait on with poll.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processes/inherited_descriptors.h"

namespace platform {

class PtySession {
public:
    // Starts program (a host path; arguments[0] is its name, as for exec)
    // on a new pseudo-terminal of the text screen's 80 x 25 cells, in the
    // current directory, with the environment of this process but TERM set
    // to the text terminal's type and LINES and COLUMNS left out (the
    // terminal's size says them), and with every signal at its default and
    // none blocked, as a terminal starts its shell. Of this process's
    // descriptors, only those of passed_on above the standard streams
    // reach it, which are the terminal. Null, with errno set, when no
    // pseudo-terminal can be had or the program cannot be run (ENOENT,
    // EACCES, ...).
    static std::unique_ptr<PtySession> start(const std::string& program, const std::vector<std::string>& arguments,
                                             const InheritedDescriptors& passed_on);

    // Hangs up a terminal still open (hang_up) and takes the program's
    // status if it has ended; a program that outlives the hang-up is left
    // to run on its own.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    // The program's side of the terminal, as `tty` names it: /dev/pts/N.
    const std::string& terminal_name() const { return terminal_name_; }

    // The terminal's side, non-blocking: readable when output waits or the
    // program's side has closed; writable when it takes input again. -1
    // after hang_up.
    int terminal_descriptor() const { return terminal_; }
    // Readable once the program has ended; -1 where the host gives no
    // descriptor for a process (status() then tells, polled).
    int end_descriptor() const { return end_; }

    // Appends to `out` all that the program has written and not yet been
    // read, without waiting. False once no process holds the program's side
    // of the terminal any more and everything written has been read (the
    // terminal descriptor then stays readable: stop waiting on it), and
    // after hang_up.
    bool read_output(std::string& out);

    // What to wait on for news of the program, as poll takes it: its output
    // while more can come, room for the input still to be sent, and its
    // end; and how long at most (-1: no limit), which is a while where the
    // host gives no descriptor for the end.
    struct Waits {
        std::array<pollfd, 2> descriptors{};
        nfds_t count = 0;
        int timeout_ms = -1;
    };
    Waits waits() const;

    // Whether every process of the program's session is asleep (waiting
    // for input, a time or a child), stopped or ended: none is at work.
    bool asleep() const;

    // Writes bytes as typed into the terminal: keys, and the terminal's
    // answers to the program's queries. What the terminal does not take at
    // once waits, in order, to go first at the next send (send({}) when the
    // terminal descriptor is writable). Dropped once the program's side is
    // closed, since no one is left to read it.
    void send(std::string_view bytes);
    // Bytes wait for the terminal to take them.
    bool sending() const { return !unsent_.empty(); }

    // The program's exit status once it has ended (128 + the number of the
    // signal that ended it, as a shell reports it), without waiting;
    // nothing while it runs.
    std::optional<int> status();
    // Waits for the program to end; its status.
    int wait();

    // Hangs the terminal up, as a terminal closing: SIGHUP (and SIGCONT, so
    // that a stopped program sees it) to the program's process group, and
    // the terminal's side closed, which the kernel reports to the session
    // as well. The program's status is still to be had.
    void hang_up();

private:
    PtySession(pid_t pid, int terminal, int end, std::string terminal_name, bool child_signal_was_ignored);

    // Takes the program's status from a wait for it (waitpid's result and status).
    void take_status(pid_t waited, int wait_status);

    pid_t pid_;
    int terminal_;
    int end_;
    std::string terminal_name_;
    std::string unsent_;
    bool output_ended_ = false;  // read_output has read all there will be
    std::optional<int> status_;
    // SIGCHLD was ignored, and is at its default while the session lives:
    // ignored, it would have the kernel throw the program's status away.
    bool child_signal_was_ignored_;
};

}  // namespace platform
