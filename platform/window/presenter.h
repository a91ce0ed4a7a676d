// How a window shows its picture: the rows that changed since the last
// frame are made (the graphics screen with the pointer drawn in, or the
// text screen), and those that differ from what the window holds are
// converted into the window's pixels and sent. Where the pixels go is a
// frame target: an SDL window's own surface, or an X server's pixmap.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/graphics/picture.h"

namespace platform {

// The window's pixels, that frames are converted into and sent from.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    // About to draw a frame: the size of the pixels, or nothing when there
    // are none to draw on now. `fresh` is set when they are new, and the
    // whole frame is to be drawn.
    virtual std::optional<gfx::Size> begin(bool& fresh) = 0;
    // From now on the picture, of `picture` size and colour 0 shown as
    // `background`, goes to `place` in the pixels; the bars beside it are black.
    virtual void lay_out(gfx::Rect place, gfx::Size picture, int background) = 0;
    // Converts picture rows first..last of `pixels` (the whole picture's
    // colour numbers, row by row) into the pixels, to be sent.
    virtual void convert(std::span<const std::uint8_t> pixels, int first, int last) = 0;
    // Sends the rows converted since the last send to the host; with
    // `whole`, all the pixels.
    virtual void send(bool whole) = 0;
};

class Presenter {
public:
    using Clock = std::chrono::steady_clock;
    // Where in the target's pixels, of this size, the picture goes (the
    // text screen's, when `text`, of size `picture`).
    using Placing = std::function<gfx::Rect(gfx::Size area, bool text, gfx::Size picture)>;

    Presenter(Placing placing, std::unique_ptr<FrameTarget> target);

    // Whether the picture (the text screen when `text`, else graphics with
    // the pointer) differs from the one last presented.
    bool changed(const Picture& picture, bool text) const;
    // Shows it: only the rows that changed since the last present are
    // converted and sent, unless the whole window must be drawn again.
    void present(Picture& picture, bool text);
    // The window was shown, resized or switched: draw it all again.
    void redraw() { redraw_ = true; }
    // The window was exposed: send it all again.
    void resend() { resend_ = true; }
    // Frames go to this target from now on, drawn whole first.
    void use(std::unique_ptr<FrameTarget> target)
    {
        target_ = std::move(target);
        redraw_ = true;
    }
    Clock::time_point last_present() const { return last_present_; }

private:
    Placing placing_;
    std::unique_ptr<FrameTarget> target_;
    Clock::time_point last_present_{};

    // What the window holds: which picture (graphics, or the text screen)
    // and its size, its place there, colour 0's colour, and the colour
    // numbers shown.
    bool shown_text_ = false;
    gfx::Size shown_size_{};
    gfx::Rect place_{};
    std::vector<std::uint8_t> shown_;
    std::uint64_t shown_generation_ = 0;
    int shown_background_ = -1;
    std::uint64_t shown_overlay_ = 0;
    std::pair<int, int> shown_pointer_rows_{0, -1};  // the rows the pointer covers in the window
    bool redraw_ = true;  // draw the whole window again (shown, resized, switched)
    bool resend_ = false; // send the whole window again (exposed)
};

}  // namespace platform
