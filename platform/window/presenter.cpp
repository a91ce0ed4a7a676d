/*
 * Shows a picture by converting only the rows whose colour numbers differ from those the window
 * already holds. changed() compares the picture with the state recorded at the end of the last
 * present. present() gathers the rows that may differ, checks each against shown_, hands the
 * differing ones to the target and records the new state.
 */
#include "platform/window/presenter.h"

#include <algorithm>

#include "platform/graphics/pointer_shape.h"
#include "platform/graphics/row_damage.h"

namespace platform {

// The target may be null here, but present() uses it unchecked, so use() must supply one first.
Presenter::Presenter(Placing placing, std::unique_ptr<FrameTarget> target)
    : placing_(std::move(placing)), target_(std::move(target))
{
}

bool Presenter::changed(const Picture& picture, bool text) const
{
    // Text and graphics count their generations separately, so the numbers are compared only when
    // the same kind was shown last.
    if (text)
        return redraw_ || resend_ || !shown_text_ || picture.text->generation() != shown_generation_;
    return redraw_ || resend_ || shown_text_ || picture.screen->generation() != shown_generation_ ||
           picture.background != shown_background_ || picture.overlay.generation != shown_overlay_;
}

void Presenter::present(Picture& picture, bool text)
{
    gfx::Screen& screen = text ? *picture.text : *picture.screen;
    bool fresh = false;
    const std::optional<gfx::Size> area = target_->begin(fresh);
    // Leaving before take_damage() keeps the drawn rows and both flags for the next try.
    if (!area)
        return;
    // Colour 0 is shown as the background by the palette, so a new background redraws the whole picture.
    // The text screen's colour numbers are as shown.
    const int background = text ? 0 : picture.background;
    const gfx::Size size = screen.size();
    if (fresh || text != shown_text_ || size != shown_size_ || background != shown_background_)
        redraw_ = true;
    if (redraw_) {
        shown_size_ = size;
        place_ = placing_(*area, text, size);
        target_->lay_out(place_, size, background);
    }
    // The rows drawn since the last present, and those the pointer left or
    // reached, are made again; of them, those that differ from what the
    // window holds are converted and sent.
    gfx::RowDamage drawn = screen.take_damage();
    // A last row before the first, as in {0, -1}, means no rows.
    const std::pair<int, int> pointer = text ? std::pair{0, -1} : pointer_rows(picture.overlay, size);
    if (redraw_) {
        shown_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
        drawn = gfx::RowDamage(size.height, true);
    } else {
        drawn.add(shown_pointer_rows_.first, shown_pointer_rows_.second);
        drawn.add(pointer.first, pointer.second);
    }
    const std::size_t width = static_cast<std::size_t>(size.width);
    std::vector<std::uint8_t> made(width);
    gfx::RowDamage differs(size.height);
    for (const auto& [first, last] : drawn.runs())
        for (int y = first; y <= last; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width;
            // The pointer is drawn into this copy, so the screen's own pixels stay without it.
            std::copy_n(screen.pixels().begin() + static_cast<std::ptrdiff_t>(at), width, made.begin());
            if (!text)
                draw_pointer_row(picture.overlay, y, made);
            // After a redraw shown_ is all 0, so a row of colour 0 would compare equal and be left
            // out; redraw_ bypasses the comparison.
            if (redraw_ || !std::equal(made.begin(), made.end(), shown_.begin() + static_cast<std::ptrdiff_t>(at))) {
                std::copy(made.begin(), made.end(), shown_.begin() + static_cast<std::ptrdiff_t>(at));
                differs.add(y);
            }
        }
    if (!place_.empty())
        for (const auto& [first, last] : differs.runs())
            target_->convert(shown_, first, last);
    // With resend_ alone, unchanged rows are sent again without being converted again.
    target_->send(redraw_ || resend_);

    last_present_ = Clock::now();
    shown_pointer_rows_ = pointer;
    shown_text_ = text;
    shown_generation_ = screen.generation();
    shown_background_ = background;
    shown_overlay_ = picture.overlay.generation;
    redraw_ = false;
    resend_ = false;
}

}  // namespace platform
