// Shared set-up of the mouse tests: a fresh runtime with a screen of a chosen
// size and no display, a driver that has just been reset, and a trace file
// to count the requests that reached it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "mouse/mouse.h"
#include "platform/dos/runtime.h"
#include "tests/support/fresh_runtime.h"
#include "trace_fixture.h"

namespace mouse_test {

// A reset driver with no display and a screen of the given size, MOUSE 0,
// and the trace empty.
class MouseTest : public testing::Test {
protected:
    explicit MouseTest(gfx::Size screen = {640, 480}) : screen_size_(screen) {}

    void SetUp() override
    {
        platform::runtime().picture.screen = std::make_unique<gfx::Screen>(screen_size_);
        MOUSE = 0;
        REGS = {};
        SREGS = {};
        struct REGS r{};
        int86(0x33, &r, &r);
        trace_.clear();
    }
    void TearDown() override { MOUSE = 0; }

    test_support::FreshRuntime fresh_;
    trace_test::TraceCapture trace_;

private:
    gfx::Size screen_size_;
};

}  // namespace mouse_test
