#include "platform/dos/text_screen.h"

#include <poll.h>

#include <algorithm>

#include "platform/dos/runtime.h"
#include "platform/processes/command_signals.h"
#include "platform/processes/job_ending.h"

namespace platform {
namespace {

// A command that has ended reads no more keys.
bool has_ended(const PtySession& command)
{
    pollfd end{.fd = command.end_descriptor(), .events = POLLIN, .revents = 0};
    return end.fd >= 0 && ::poll(&end, 1, 0) == 1;
}

}  // namespace

WaitSet wait_set_of(const PtySession& command)
{
    const PtySession::Waits news = command.waits();
    WaitSet waits;
    std::copy_n(news.descriptors.begin(), news.count, waits.descriptors.begin());
    waits.count = news.count;
    if (news.timeout_ms >= 0)
        waits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(news.timeout_ms);
    waits.command_asleep = [&command] { return !has_ended(command) && command.asleep(); };
    return waits;
}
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
        r.display->serve_text(wait_set_of(*session));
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
