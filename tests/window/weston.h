// weston, a Wayland compositor, for window tests of the launcher on Wayland.
//
//   window_test::Xvfb x;                          // its X11 backend's seat and output
//   window_test::Weston weston(window_test::Weston::Backend::x11);
//   if (!weston.running()) GTEST_SKIP() << weston.problem();
//   // start the menu with weston.client_settings(), then
//   auto shown = weston.pixels();
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch.h"
#include "xvfb.h"

namespace window_test {

class Weston {
public:
    enum class Backend {
        // Its output is a window at the top left of the running Xvfb, whose
        // screen must be larger than 1024 x 768, and its seat Xvfb's
        // keyboard and pointer: xdotool types and clicks into it, and its
        // pixels are read from that window.
        x11,
        // No output window and no seat: nothing to type, click or read.
        headless,
    };
    explicit Weston(Backend backend);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }

    // What a Wayland client of this compositor is started with: its socket
    // and runtime directory, and no X display.
    std::vector<std::pair<std::string, std::optional<std::string>>> client_settings() const;

    // The X window that shows the output (x11 backend); 0 for headless.
    unsigned long output() const { return output_; }

    static constexpr int width = 1024, height = 768;  // of the output
    // The output's pixels, row by row, as 0xRRGGBB; none for headless.
    std::vector<std::uint32_t> pixels() const;

private:
    pid_t pid_ = -1;
    std::string problem_;
    test_support::ScratchDir runtime_dir_;  // its XDG_RUNTIME_DIR, private
    std::string socket_ = "menu-test";
    unsigned long output_ = 0;
};

}  // namespace window_test
