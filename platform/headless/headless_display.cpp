#include "platform/headless/headless_display.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/graphics/pointer_shape.h"
#include "platform/graphics/snapshot.h"
#include "platform/input/terminal_keys.h"
#include "platform/settings/ending.h"
#include "platform/settings/trace.h"

namespace platform {
namespace {

std::optional<std::string> read_file(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return text;
}

bool is_mouse_step(const script::Step& step)
{
    return std::holds_alternative<script::Move>(step) || std::holds_alternative<script::Press>(step) ||
           std::holds_alternative<script::Release>(step);
}

// How long poll may wait for a deadline: -1 for none.
int ms_until(const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(std::vector<script::Step> steps, std::filesystem::path script_dir, Input& input,
                                 Picture& picture)
    : steps_(std::move(steps)), script_dir_(std::move(script_dir)), input_(input), picture_(picture)
{
}

// Graphics start-up always succeeds; whether graphics is open is whether
// the runtime has a screen.
std::optional<std::string> HeadlessDisplay::open(gfx::Size) { return std::nullopt; }

void HeadlessDisplay::close() {}

// Virtual time: nothing waits.
void HeadlessDisplay::sleep(int) {}

void HeadlessDisplay::tone(int) {}

void HeadlessDisplay::serve(InputRequest request)
{
    polls_.count(request);
    // The program looks at the keyboard without reading the mouse: nobody
    // is there to see a mouse step, so it waits no longer.
    if (polls_.keys_only())
        mouse_unseen_ = false;

    take_steps({.input = request});

    if (next_ == steps_.size() && !mouse_unseen_ && input_.keys.empty()) {
        exhausted("input script exhausted");
        return;
    }
    check_stall();
    // The reading that follows this request sees the pointer as it is now.
    if (request == InputRequest::mouse_reading)
        mouse_unseen_ = false;
}

void HeadlessDisplay::serve_text(const WaitSet& waits)
{
    const std::size_t taken = next_;
    take_steps({.text = true, .command = waits.command_runs() ? &waits : nullptr});
    if (next_ != taken)
        return;
    if (!waits.command_runs()) {
        exhausted(next_ == steps_.size() ? "input script exhausted"
                                         : "input script exhausted: a mouse step waits while the text screen "
                                           "waits for a line");
        return;
    }
    // Virtual time: only the command can bring something now, or a key step
    // waits for it to fall asleep. A wait set with nothing to wait on looks
    // again after a while, as for a key step.
    auto descriptors = waits.descriptors;  // poll writes their events
    const bool keys_next = next_ < steps_.size() && std::holds_alternative<script::Keys>(steps_[next_]);
    const bool nothing = waits.count == 0 && !waits.deadline;
    ::poll(descriptors.data(), waits.count, keys_next || nothing ? asleep_check_ms : ms_until(waits.deadline));
}

void HeadlessDisplay::take_steps(Request request)
{
    // The menu read the last mouse step before it closed graphics, or never will.
    if (request.text)
        mouse_unseen_ = false;
    if (!request.command)
        asleep_since_.reset();
    while (next_ < steps_.size() && !mouse_unseen_) {
        Outcome outcome = take(steps_[next_], request);
        if (outcome == Outcome::wait)
            return;
        ++next_;
        if (outcome == Outcome::next_and_stop)
            return;
    }
}

HeadlessDisplay::Outcome HeadlessDisplay::take(const script::Step& step, Request request)
{
    Input& in = input_;
    // Whether the program only waits, for a key or on the text screen.
    const bool waits = request.text || request.input == InputRequest::key_read;
    // Nobody reads the mouse on the text screen: a mouse step waits for the menu.
    if (request.text && is_mouse_step(step))
        return Outcome::wait;
    if (auto* move = std::get_if<script::Move>(&step)) {
        in.pointer.move_to(move->to);
        mouse_unseen_ = true;
        return Outcome::next;
    }
    if (auto* press = std::get_if<script::Press>(&step)) {
        in.pointer.press(press->button);
        mouse_unseen_ = true;
        return Outcome::next;
    }
    if (auto* release = std::get_if<script::Release>(&step)) {
        for (unsigned bit : {left_button, right_button, middle_button})
            if (release->buttons == 0 || release->buttons == bit)
                in.pointer.release(bit);
        mouse_unseen_ = true;
        return Outcome::next;
    }
    if (auto* keys = std::get_if<script::Keys>(&step)) {
        // Asleep for a while, so that a command on its way out (asleep for a
        // moment as it ends) does not take the keys with it. A command that
        // has ended reads no more keys: they wait for the next reader.
        if (request.command) {
            if (!request.command->command_asleep()) {
                asleep_since_.reset();
                return Outcome::wait;
            }
            const auto now = std::chrono::steady_clock::now();
            if (!asleep_since_)
                asleep_since_ = now;
            if (now - *asleep_since_ < std::chrono::milliseconds(asleep_check_ms))
                return Outcome::wait;
            asleep_since_.reset();
        }
        if (request.text) {
            auto typed = terminal_keys_of_dos(keys->codes);
            in.terminal_keys.insert(in.terminal_keys.end(), typed.begin(), typed.end());
        } else {
            for (int code : keys->codes)
                in.keys.push_ordinary(code);
        }
        return Outcome::next_and_stop;
    }
    if (auto* polls = std::get_if<script::Polls>(&step)) {
        if (!polls_reached_) {
            polls_reached_ = true;
            polls_until_ = polls_.polls() + polls->count;
        }
        if (!waits && polls_.polls() < polls_until_)
            return Outcome::wait;
        polls_reached_ = false;
        return Outcome::next;
    }
    const auto& snap = std::get<script::Snapshot>(step);
    const bool ready = request.text ? !request.command : in.keys.empty() && picture_.screen;
    if (!ready)
        return Outcome::wait;
    write_snapshot_step(snap);
    return Outcome::next;
}

void HeadlessDisplay::write_snapshot_step(const script::Snapshot& snap)
{
    Picture& picture = picture_;
    // The graphics screen as shown, or while graphics is closed the text
    // screen, drawn as its terminal is now.
    const gfx::Screen* screen = picture.screen ? picture.screen.get() : picture.text_now();
    if (screen == nullptr)
        return;
    auto shown = picture.screen ? shown_pixels(*screen, picture.background, picture.overlay, snap.with_pointer)
                                : screen->pixels();
    std::filesystem::path file(snap.file);
    if (file.is_relative())
        file = script_dir_ / file;
    if (auto error = write_snapshot(file, screen->size(), shown)) {
        report("cannot write snapshot " + file.string() + ": " + *error);
        return;
    }
    trace("snap " + quoted(snap.file));
}

// Ends a run that can go no further: the script is done, or waits for a
// snapshot, and the program keeps asking for input without taking the keys.
void HeadlessDisplay::check_stall()
{
    const KeyQueue& keys = input_.keys;
    bool stuck = next_ == steps_.size() || std::holds_alternative<script::Snapshot>(steps_[next_]);
    if (!stuck || keys.codes.size() != queued_) {
        stalled_ = 0;
        queued_ = keys.codes.size();
        return;
    }
    if (++stalled_ >= stalled_request_limit)
        exhausted(keys.empty() ? "input script exhausted: a snapshot waits for graphics"
                               : "input script exhausted: the program leaves keys unread");
}

void HeadlessDisplay::exhausted(const char* why)
{
    input_.end_request = EndRequest{ExitStatus::script_exhausted, why};
}

std::unique_ptr<Display> make_headless_display(const Settings& settings, Input& input, Picture& picture)
{
    namespace fs = std::filesystem;
    if (settings.script.empty())
        return std::make_unique<HeadlessDisplay>(std::vector<script::Step>{}, fs::current_path(), input, picture);

    auto text = read_file(settings.script);
    if (!text)
        end_program(ExitStatus::bad_setting,
                    "MENU_SCRIPT " + settings.script + " cannot be read: " + std::strerror(errno));
    auto parsed = script::parse(*text);
    for (const auto& e : parsed.errors)
        report("MENU_SCRIPT " + settings.script + " line " + std::to_string(e.line) + ": " + e.message);
    if (!parsed.errors.empty())
        end_program(ExitStatus::bad_setting);
    // Absolute, so that snapshots still land there after the program changes directory.
    auto dir = fs::absolute(fs::path(settings.script)).parent_path();
    return std::make_unique<HeadlessDisplay>(std::move(parsed.steps), dir, input, picture);
}

}  // namespace platform
