// A display for unit tests: it records what the services asked of it and
// answers as the test tells it, standing in for a host or a script.
#pragma once

#include <poll.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/runtime.h"

namespace test_support {

class FakeDisplay final : public platform::Display {
public:
    // How it answers.
    std::optional<std::string> open_error;                 // what open gives
    std::function<void(platform::InputRequest)> on_serve;  // e.g. input arriving from the host
    // While the text screen is shown; unset, it waits on the descriptors for up to 100 ms.
    std::function<void(platform::TextRequest, std::span<pollfd>)> on_serve_text;
    std::function<void(int)> on_sleep;
    std::function<void()> on_close;

    // What it was asked.
    std::vector<gfx::Size> opened;
    int closed = 0;
    std::vector<platform::InputRequest> served;
    std::vector<platform::TextRequest> served_text;
    std::vector<int> sleeps;
    std::vector<int> tones;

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
    void serve(platform::InputRequest request) override
    {
        served.push_back(request);
        if (on_serve)
            on_serve(request);
    }
    void sleep(int ms) override
    {
        sleeps.push_back(ms);
        if (on_sleep)
            on_sleep(ms);
    }
    void tone(int hz) override { tones.push_back(hz); }
    void serve_text(platform::TextRequest request, std::span<pollfd> ready, int timeout_ms) override
    {
        served_text.push_back(request);
        if (on_serve_text)
            on_serve_text(request, ready);
        else
            ::poll(ready.data(), ready.size(), timeout_ms < 0 ? 100 : std::min(timeout_ms, 100));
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
