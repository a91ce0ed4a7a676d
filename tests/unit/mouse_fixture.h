// Shared set-up of the mouse tests: a driver that has just been reset, a
// trace file to count the requests that reached it, and a screen of a
// chosen size (the one the tests found is put back afterwards).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace mouse_test {

// The trace lines written since the capture began.
class TraceCapture {
public:
    TraceCapture()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = testing::TempDir() + "mouse_trace_" + name + ".txt";
        std::ofstream{path_, std::ios::trunc};
        platform::open_trace(path_);
    }
    ~TraceCapture()
    {
        platform::open_trace("");
        std::remove(path_.c_str());
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::ifstream in{path_};
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Lines equal to `line`.
    long count(const std::string& line) const
    {
        auto all = lines();
        return std::count(all.begin(), all.end(), line);
    }
    // Forgets what has been written so far.
    void clear()
    {
        platform::open_trace("");
        std::ofstream{path_, std::ios::trunc};
        platform::open_trace(path_);
    }

private:
    std::string path_;
};

// A reset driver with no display and a screen of the given size, MOUSE 0,
// and the trace empty.
class MouseTest : public testing::Test {
protected:
    explicit MouseTest(gfx::Size screen = {640, 480}) : screen_size_(screen) {}

    void SetUp() override
    {
        auto& rt = platform::runtime();
        saved_screen_ = std::move(rt.screen);
        saved_display_ = std::move(rt.display);
        rt.screen = std::make_unique<gfx::Screen>(screen_size_);
        rt.settings.mouse = true;
        rt.pointer = {};
        MOUSE = 0;
        REGS = {};
        SREGS = {};
        struct REGS r{};
        int86(0x33, &r, &r);
        trace_.clear();
    }
    void TearDown() override
    {
        auto& rt = platform::runtime();
        rt.settings.mouse = true;
        rt.screen = std::move(saved_screen_);
        rt.display = std::move(saved_display_);
        rt.pointer = {};
        MOUSE = 0;
    }

    TraceCapture trace_;

private:
    gfx::Size screen_size_;
    std::unique_ptr<gfx::Screen> saved_screen_;
    std::unique_ptr<platform::Display> saved_display_;
};

}  // namespace mouse_test
