#include "platform/processes/foreground_job.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/processes/child_status.h"
#include "platform/processes/command_signals.h"
#include "platform/processes/descriptor.h"
#include "platform/processes/job_ending.h"

extern char** environ;

namespace platform {

namespace {

// The controlling terminal, when the process has one.
class ControllingTerminal {
public:
    ControllingTerminal() : tty_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

    int fd() const { return tty_.get(); }
    // Whether this process's group is in its foreground.
    bool ours() const { return fd() >= 0 && ::tcgetpgrp(fd()) == ::getpgrp(); }
    // Puts the group in the foreground. SIGTTOU is blocked meanwhile, as a
    // group in the background that does this would otherwise be stopped.
    void hand_to(pid_t group) const
    {
        sigset_t ttou, mask;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, &mask);
        ::tcsetpgrp(fd(), group);
        ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    }

private:
    Descriptor tty_;
};

// How the command's process is set up before the command starts: the
// signals given at their default, none blocked, a process group of its own,
// and that group in the terminal's foreground when a terminal is given.
class CommandSetup {
public:
    CommandSetup(const sigset_t& defaults, const ControllingTerminal* foreground)
    {
        sigset_t unblocked;
        sigemptyset(&unblocked);
        posix_spawnattr_init(&attributes_);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setsigmask(&attributes_, &unblocked);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_,
                                 POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_init(&actions_);
        if (foreground != nullptr)
            posix_spawn_file_actions_addtcsetpgrp_np(&actions_, foreground->fd());
    }
    ~CommandSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    CommandSetup(const CommandSetup&) = delete;
    CommandSetup& operator=(const CommandSetup&) = delete;

    // 0, or the error that kept the command from starting.
    int start(pid_t& child, const char* program, char* const argv[]) const
    {
        return ::posix_spawn(&child, program, &actions_, &attributes_, argv, environ);
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

// Stops of the terminal's making: Ctrl-Z, or the terminal read or written
// from the background. A SIGSTOP is someone's own, who continues it.
bool stop_of_the_terminal(int signal)
{
    return signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

}  // namespace

JobEnd run_in_foreground(const char* program, char* const argv[], bool kiosk,
                         const std::function<void()>& started)
{
    SignalsWhileWaiting signals;
    ControllingTerminal terminal;
    bool foreground = terminal.ours();
    pid_t child = 0;
    if (int error = CommandSetup(signals.command_defaults(), foreground ? &terminal : nullptr)
                        .start(child, program, argv)) {
        errno = error;
        return {-1, signals.passed()};
    }
    signals.command_started(child);
    if (started)
        started();

    int wait_status = 0;
    int wait_error = 0;
    bool waited = false;
    while (!signals.passed()) {
        if (::waitpid(child, &wait_status, WUNTRACED) < 0) {
            if (errno == EINTR)
                continue;
            wait_error = errno;
            break;
        }
        if (!WIFSTOPPED(wait_status)) {
            waited = true;
            break;
        }
        if (!stop_of_the_terminal(WSTOPSIG(wait_status)))
            continue;
        // The program's group stops as the terminal would have stopped it,
        // had the command been in it; unless nobody could continue it (the
        // group orphaned), as then the system discards the stop.
        if (!kiosk) {
            if (foreground)
                terminal.hand_to(::getpgrp());
            ::kill(0, SIGTSTP);
            foreground = terminal.ours();
            if (foreground)
                terminal.hand_to(child);
        }
        ::kill(-child, SIGCONT);
    }
    if (signals.passed() && wait_error == 0) {
        // The signal has reached the whole group already.
        end_whole_job({.group = child}, 0, [&] {
            if (!waited && ::waitpid(child, &wait_status, WNOHANG) == child)
                waited = true;
        });
        while (!waited && ::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
        }
    }
    signals.command_ended();
    if (foreground)
        terminal.hand_to(::getpgrp());
    if (wait_error != 0) {
        errno = wait_error;
        return {-1, signals.passed()};
    }
    return {status_of_wait(wait_status), signals.passed()};
}

}  // namespace platform
