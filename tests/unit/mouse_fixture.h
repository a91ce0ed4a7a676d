// Shared set-up of the mouse tests: a driver that has just been reset, a
// trace file to count the requests that reached it, and a screen of a
// chosen size (the one the tests found is put back afterwards).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "mouse/mouse.h"
#include "platform/runtime.h"
#include "trace_fixture.h"

namespace mouse_test {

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

    trace_test::TraceCapture trace_;

private:
    gfx::Size screen_size_;
    std::unique_ptr<gfx::Screen> saved_screen_;
    std::unique_ptr<platform::Display> saved_display_;
};

}  // namespace mouse_test
