// A display for unit tests: it records what the services asked of it and
// answers as the test tells it, standing in for a host or a script.
#pragma once

#include <poll.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/dos/runtime.h"

namespace test_support {

class FakeDisplay final : public platform::Display {
public:
    // How it answers.
    std::optional<std::string> open_error;                 // what open gives
    std::function<void(platform::InputRequest)> on_serve;  // e.g. input arriving from the host
    // While the text screen is shown: as a line is read, and as a command
    // runs. Unset, a wait while a command runs waits for its news for up to
    // 100 ms.
    std::function<void()> on_serve_line;
    std::function<void(const platform::WaitSet&)> on_serve_command;
    std::function<void(int)> on_sleep;
    std::function<void()> on_close;
    std::function<void()> on_finish_close;

    // What it was asked.
    std::vector<gfx::Size> opened;
    int closed = 0;
    int close_finished = 0;
    std::vector<platform::InputRequest> served;
    int lines_served = 0;
    int commands_served = 0;
    std::vector<int> sleeps;
    std::vector<int> tones;
    std::vector<gfx::Point> placed;

    std::optional<std::string> open(gfx::Size size) override
    {
        opened.push_back(size);
        return open_error;
    }
    void close() override
    {
        ++closed;
        if (on_close)
            on_close();
    }
    void finish_close() override
    {
        ++close_finished;
        if (on_finish_close)
            on_finish_close();
    }
    void serve(platform::InputRequest request) override
    {
        served.push_back(request);
        if (on_serve)
            on_serve(request);
    }
    void place_pointer(gfx::Point at, bool) override { placed.push_back(at); }
    void sleep(int ms) override
    {
        sleeps.push_back(ms);
        if (on_sleep)
            on_sleep(ms);
    }
    void tone(int hz) override { tones.push_back(hz); }
    // Each wait shows a frame: the text screen's picture is drawn then.
    void serve_text(const platform::WaitSet& waits) override
    {
        platform::runtime().picture.text_now();
        if (!waits.command_runs()) {
            ++lines_served;
            if (on_serve_line)
                on_serve_line();
            return;
        }
        ++commands_served;
        if (on_serve_command) {
            on_serve_command(waits);
            return;
        }
        platform::WaitSet news = waits;
        ::poll(news.descriptors.data(), news.count, 100);
    }
};

// A new FakeDisplay as the runtime's display, which owns it.
inline FakeDisplay& install_fake_display()
{
    auto display = std::make_unique<FakeDisplay>();
    FakeDisplay& installed = *display;
    platform::runtime().display = std::move(display);
    return installed;
}

}  // namespace test_support
