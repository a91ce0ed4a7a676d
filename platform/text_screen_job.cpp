#include "platform/text_screen_job.h"

#include "platform/command_signals.h"
#include "platform/pty_session.h"
#include "platform/runtime.h"

namespace platform {
JobEnd run_on_text_screen(const std::string& program, const std::vector<std::string>& arguments)
{
    Runtime& r = runtime();
    SignalsWhileWaiting signals;
    std::unique_ptr<PtySession> session = PtySession::start(program, arguments, r.inherited);
    if (!session)
        return {-1, signals.passed()};
    signals.command_started(session->pid());

    for (;;) {
        // Ended first, read afterwards: then the read takes all it wrote.
        const bool ended = session->status().has_value();
        std::string output;
        session->read_output(output);
        r.text->show(output);
        if (ended)
            break;
        session->send(r.text->take_typed(r.input.terminal_keys));
        r.text->update_picture();
        r.display->serve_command(*session);
        if (r.input.end_request) {
            session->hang_up();
            end_if_requested();
        }
    }
    signals.command_ended();
    return {*session->status(), signals.passed()};
}

}  // namespace platform
