/*
 * Ends the program through std::exit, so that exit handlers still run, including the one that
 * traces the status once registered.
 */
#include "platform/ending.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/trace.h"

namespace platform {

void report(std::string_view message)
{
    // The precision bounds the read, as a string_view need not end in a null.
    std::fprintf(stderr, "menu: %.*s\n", static_cast<int>(message.size()), message.data());
}

void end_program(ExitStatus status, std::string_view message)
{
    if (!message.empty())
        report(message);
    std::exit(static_cast<int>(status));
}

void trace_endings()
{
    ::on_exit([](int status, void*) { trace("exit " + std::to_string(status)); }, nullptr);
}

}  // namespace platform
