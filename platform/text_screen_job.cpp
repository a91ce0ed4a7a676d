#include "platform/text_screen_job.h"

#include <poll.h>

#include "platform/command_signals.h"
#include "platform/pty_session.h"
#include "platform/runtime.h"

namespace platform {
namespace {

// Where the host has no descriptor for a process, its end is looked for this often.
constexpr int end_check_ms = 100;

// What to wait on: the terminal (output to show, room for input), while
// it is open; the command's end.
std::size_t waits_of(const PtySession& session, bool terminal_open, pollfd (&ready)[2])
{
    std::size_t n = 0;
    if (terminal_open)
        ready[n++] = {session.terminal_descriptor(),
                      static_cast<short>(POLLIN | (session.sending() ? POLLOUT : 0)), 0};
    if (session.end_descriptor() >= 0)
        ready[n++] = {session.end_descriptor(), POLLIN, 0};
    return n;
}

}  // namespace

JobEnd run_on_text_screen(const std::string& program, const std::vector<std::string>& arguments)
{
    Runtime& r = runtime();
    SignalsWhileWaiting signals;
    std::unique_ptr<PtySession> session = PtySession::start(program, arguments, r.inherited);
    if (!session)
        return {-1, signals.passed()};
    signals.command_started(session->pid());

    bool terminal_open = true;
    for (;;) {
        // Ended first, read afterwards: then the read takes all it wrote.
        const bool ended = session->status().has_value();
        std::string output;
        terminal_open = session->read_output(output) && terminal_open;
        r.text->show(output);
        if (ended)
            break;
        session->send(r.text->take_typed(r.input.terminal_keys));

        pollfd ready[2];
        const std::size_t waits = waits_of(*session, terminal_open, ready);
        r.display->serve_text(TextRequest::command, {ready, waits}, session->end_descriptor() >= 0 ? -1 : end_check_ms);
        if (r.input.end_request) {
            session->hang_up();
            end_if_requested();
        }
    }
    signals.command_ended();
    return {*session->status(), signals.passed()};
}

}  // namespace platform
