// The headless display: no window, virtual time, and input from the script.
//
// Timing of the steps, kept by serve():
// - Steps are taken in order, at most one mouse or key step per request.
// - A mouse step waits to be seen: the next step is taken only after a mouse
//   reading has followed it. When the program tests or waits for keys
//   without reading the mouse (a key test that is no part of a mouse
//   reading's poll, or a key read), nobody is there to see it, and it counts
//   as seen.
// - A key step puts its codes in the keyboard queue at once; they wait there
//   until the program reads them, and later mouse steps may go ahead.
// - `polls N`: the next step is taken at the start of the N-th poll after the
//   one in which the step was reached; at once when the program waits for a key.
// - `snap` and `view` wait for a request with the keyboard queue empty, the
//   last mouse step seen, and graphics open (a screen to show).
// - A request with the script done, the keyboard queue empty and the last
//   mouse step seen asks for the end of the run with status 3, which the
//   input service carries out. So does a long run of requests in which the
//   program leaves queued keys unread while the script can go no further.
//
// While the text screen is shown (serve_text):
// - A key step's keys go to its terminal (input.terminal_keys). While a
//   command runs, a key step waits until the command has been asleep
//   (waiting for input, a time or a child) for a moment, so that keys reach
//   it when it would read them;
//   once it has ended they wait for the next reader (a prompt, the menu).
// - Mouse steps wait for the menu to come back and read the mouse; `polls`
//   steps pass at once. A request for a line with a mouse step next can
//   never be answered: it asks for the end with status 3.
// - `snap` and `view` show the text screen, at a request for a line (the
//   launcher waits for input): while a command runs they wait for its end.
// - A request for a line with the script done asks for the end with status
//   3; while a command runs and no step can be taken, the display waits for
//   the command's news.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/graphics/picture.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/settings/settings.h"

namespace platform {

class HeadlessDisplay final : public Display {
public:
    // A snapshot's relative file name is taken from script_dir. The
    // steps go into `input`; snapshots show `picture`.
    HeadlessDisplay(std::vector<script::Step> steps, std::filesystem::path script_dir, Input& input,
                    Picture& picture);

    std::optional<std::string> open(gfx::Size size) override;
    void close() override;
    void finish_close() override {}
    void serve(InputRequest request) override;
    void sleep(int ms) override;
    void tone(int hz) override;
    void place_pointer(gfx::Point, bool) override {}  // the script's steps are where the pointer is
    void serve_text(const WaitSet& waits) override;

    // The number of steps taken so far.
    std::size_t steps_taken() const { return next_; }

    // Requests in a row that leave queued keys unread while the script is
    // stuck, after which the run ends as exhausted.
    static constexpr long stalled_request_limit = 10'000'000;
    // While a key step waits for a command to fall asleep, it looks this
    // often, and gives the keys once the command has slept this long.
    static constexpr int asleep_check_ms = 10;

private:
    // A request as the steps' timing sees it: an input service's, or the
    // text screen's, where a command may run.
    struct Request {
        InputRequest input = InputRequest::key_read;
        bool text = false;
        const WaitSet* command = nullptr;  // while a command runs
    };
    enum class Outcome { wait, next, next_and_stop };
    void take_steps(Request request);
    Outcome take(const script::Step& step, Request request);
    void write_snapshot_step(const script::Snapshot& snap);
    void check_stall();
    void exhausted(const char* why);

    std::vector<script::Step> steps_;
    std::filesystem::path script_dir_;
    Input& input_;
    Picture& picture_;
    std::size_t next_ = 0;                 // the step to take next
    bool mouse_unseen_ = false;            // the last mouse step waits for a reading
    // Since when the running command has been asleep, while a key step waits for it.
    std::optional<std::chrono::steady_clock::time_point> asleep_since_;
    bool polls_reached_ = false;           // the current `polls` step is counting
    unsigned long long polls_until_ = 0;   // ... until this many polls have started
    PollCounter polls_;
    long stalled_ = 0;                     // requests since the queue last changed while stuck
    std::size_t queued_ = 0;               // the queue's length at the last request
};

// The headless display of these settings: the script read and checked
// whole; a script that cannot be read, or a malformed step, is reported on
// standard error with its line number and ends the program with status 2.
std::unique_ptr<Display> make_headless_display(const Settings& settings, Input& input, Picture& picture);

}  // namespace platform
