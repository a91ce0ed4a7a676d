#include "platform/processes/command_signals.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// For the handler: the running command's process group (0 while there is
// none), and the signal it passed on.
std::atomic<pid_t> command_group{0};
volatile std::sig_atomic_t passed_signal = 0;
static_assert(std::atomic<pid_t>::is_always_lock_free, "read by a signal handler");

// The signal goes to the command's whole group, with SIGCONT should it be
// stopped.
void pass_to_command(int signal)
{
    passed_signal = signal;
    if (pid_t group = command_group.load(); group > 0) {
        ::kill(-group, signal);
        ::kill(-group, SIGCONT);
    }
}

}  // namespace

SignalsWhileWaiting::SignalsWhileWaiting()
{
    passed_signal = 0;
    for (auto& [signal, before] : saved_) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &before);
        if (signal == SIGCHLD)
            now.sa_handler = SIG_DFL;  // a caller that ignores it would leave no status to wait for
        else if (signal == SIGINT || signal == SIGQUIT || before.sa_handler == SIG_IGN)
            now.sa_handler = SIG_IGN;
        else
            now.sa_handler = pass_to_command;
        // A passed signal interrupts the wait for the command, which then
        // waits for the command's whole job with a bound (job_ending.h).
        now.sa_flags = now.sa_handler == pass_to_command ? 0 : SA_RESTART;
        ::sigaction(signal, &now, nullptr);
    }
}

SignalsWhileWaiting::~SignalsWhileWaiting()
{
    for (const auto& [signal, before] : saved_)
        ::sigaction(signal, &before, nullptr);
}

void SignalsWhileWaiting::command_started(pid_t group)
{
    command_group = group;
    if (int signal = passed_signal)
        pass_to_command(signal);
}

void SignalsWhileWaiting::command_ended() { command_group = 0; }

int SignalsWhileWaiting::passed() const { return passed_signal; }

sigset_t SignalsWhileWaiting::command_defaults() const
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    for (const auto& [signal, before] : saved_)
        if ((signal == SIGINT || signal == SIGQUIT) && before.sa_handler != SIG_IGN)
            sigaddset(&set, signal);
    return set;
}

}  // namespace platform
