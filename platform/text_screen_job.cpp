#include "platform/text_screen_job.h"

#include "platform/command_signals.h"
#include "platform/job_ending.h"
#include "platform/pty_session.h"
#include "platform/runtime.h"

namespace platform {
JobEnd run_on_text_screen(const std::string& program, const std::vector<std::string>& arguments)
{
    Runtime& r = runtime();
    SignalsWhileWaiting signals;
    std::unique_ptr<PtySession> session = PtySession::start(program, arguments, r.inherited);
    // A signal passed on reaches the command's group from the loop below,
    // and its session's leader last (job_ending.h).
    if (!session)
        return {-1, signals.passed()};

    for (;;) {
        // Ended first, read afterwards: then the read takes all it wrote.
        const bool ended = session->status().has_value();
        std::string output;
        session->read_output(output);
        r.text->show(output);
        if (ended || signals.passed() || r.input.end_request)
            break;
        session->send(r.text->take_typed(r.input.terminal_keys));
        r.text->update_picture();
        r.display->serve_command(*session);
    }
    // The program ends while the command runs, by a signal that goes on to
    // the command's group, or by the end request, which hangs its terminal
    // up: it waits for the command's whole session. After a signal the
    // terminal is hung up only once the session is done, as the session
    // closes.
    if (r.input.end_request)
        session->hang_up();
    if (signals.passed() || r.input.end_request)
        // What it writes meanwhile is still read, so that none of it waits
        // on a full terminal.
        end_whole_job({.group = session->pid(), .session = session->pid()}, signals.passed(), [&] {
            (void)session->status();
            std::string output;
            session->read_output(output);
            r.text->show(output);
        });
    end_if_requested();
    return {session->wait(), signals.passed()};
}

}  // namespace platform
