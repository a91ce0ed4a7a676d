/*
 * Ends the process, with an optional message on standard error: through exit with a named status,
 * or by raising again a signal the program caught.
 */
#include "platform/settings/ending.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/settings/trace.h"

namespace platform {

void report(std::string_view message)
{
    std::fprintf(stderr, "menu: %.*s\n", static_cast<int>(message.size()), message.data());
}

void end_program(ExitStatus status, std::string_view message)
{
    if (!message.empty())
        report(message);
    std::exit(static_cast<int>(status));
}

void end_by_signal(int signal)
{
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    // While blocked, the signal would only stay pending after raise.
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);  // the status a shell would report, should the signal not end it
}

// exit runs handlers and static destructors in reverse order, so the trace must have been used
// before this call to still be open for the line.
void trace_endings()
{
    ::on_exit([](int status, void*) { trace("exit " + std::to_string(status)); }, nullptr);
}

}  // namespace platform
