#include "platform/graphics/screen.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace gfx {

namespace {

// The adapter has four colour planes: only the low four bits of a colour reach a pixel.
constexpr std::uint8_t planes(int colour) { return static_cast<std::uint8_t>(colour & 0x0f); }

// Where p lies in the row-major pixel vector; p must be on the screen.
constexpr std::size_t offset(Size size, Point p) { return static_cast<std::size_t>(p.y * size.width + p.x); }

}  // namespace

Screen::Screen(Size size)
    : size_(size), pixels_(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0),
      damage_(size.height, true)
{
    // Cutting up the waiting fills never allocates.
    waiting_.reserve(5 * max_waiting);
}

std::uint8_t Screen::at(Point p) const
{
    if (!bounds().contains(p))
        return 0;
    for (const WaitingFill& f : waiting_)
        if (f.r.contains(p))
            return f.value;
    return pixels_[offset(size_, p)];
}

const std::vector<std::uint8_t>& Screen::pixels() const
{
    settle();
    return pixels_;
}

void Screen::set(Point p, int colour)
{
    if (!bounds().contains(p))
        return;
    settle({p.x, p.y, p.x, p.y});
    pixels_[offset(size_, p)] = planes(colour);
    damage_.add(p.y);
    ++generation_;
}

// Inline, so that a line's span written at once costs no call.
[[gnu::always_inline]] inline void Screen::write_fill(Rect c, std::uint8_t value) const
{
    // A byte stored through a pointer may alias the vector itself: the loops
    // keep the row pointer and the sizes in locals.
    const std::size_t width = static_cast<std::size_t>(size_.width);
    const std::size_t span = static_cast<std::size_t>(c.width());
    std::uint8_t* row = pixels_.data() + offset(size_, {c.left, c.top});
    if (span == 1) {
        // A column (a side of a box, a grid line): one store a row, no call.
        for (int y = c.top; y <= c.bottom; ++y, row += width)
            *row = value;
    } else if (span >= 8 && span < 16) {
        // Narrow bands (a shadow's side, the screen beside a box) cost less
        // in a store or a few than in a call: here two of 8 pixels that overlap.
        const std::uint64_t eight = value * std::uint64_t{0x0101010101010101};
        for (int y = c.top; y <= c.bottom; ++y, row += width) {
            std::memcpy(row, &eight, sizeof eight);
            std::memcpy(row + span - 8, &eight, sizeof eight);
        }
    } else if (span >= 16 && span < 128) {
        // 16 pixels at a store, the last store ending on the band's last pixel.
        const Mask::Lanes lanes = Mask::Lanes{} + value;
        for (int y = c.top; y <= c.bottom; ++y, row += width) {
            for (std::size_t x = 0; x + 16 < span; x += 16)
                std::memcpy(row + x, &lanes, sizeof lanes);
            std::memcpy(row + span - 16, &lanes, sizeof lanes);
        }
    } else {
        for (int y = c.top; y <= c.bottom; ++y, row += width)
            std::fill_n(row, span, value);
    }
}

void Screen::fill(Rect r, int colour)
{
    const Rect c = r.intersected(bounds());
    if (c.empty())
        return;
    const std::uint8_t value = planes(colour);
    if (c.width() == 1 || c.height() == 1) {
        // A line's span is seldom drawn over whole: it is written at once.
        settle(c);
        write_fill(c, value);
    } else {
        wait(c, value);
    }
    damage_.add(c.top, c.bottom);
    ++generation_;
}

void Screen::wait(Rect r, std::uint8_t value)
{
    const std::size_t before = waiting_.size();
    for (std::size_t i = 0; i < before; ++i) {
        const auto [w, kept_value] = waiting_[i];
        const Rect o = w.intersected(r);
        if (o.empty())
            continue;
        // What r leaves of w: the rows above and below it, and beside it on its rows.
        const Rect pieces[] = {{w.left, w.top, w.right, o.top - 1},
                               {w.left, o.bottom + 1, w.right, w.bottom},
                               {w.left, o.top, o.left - 1, o.bottom},
                               {o.right + 1, o.top, w.right, o.bottom}};
        waiting_[i].r = Rect{};
        for (const Rect& piece : pieces)
            if (!piece.empty())
                waiting_.push_back({piece, kept_value});
    }
    std::erase_if(waiting_, [](const WaitingFill& f) { return f.r.empty(); });
    if (waiting_.size() >= max_waiting)
        settle();
    waiting_.push_back({r, value});
}

void Screen::write_waiting(Rect r) const
{
    const auto touched = [r](const WaitingFill& f) { return !f.r.intersected(r).empty(); };
    auto first = std::find_if(waiting_.begin(), waiting_.end(), touched);
    if (first == waiting_.end())
        return;
    for (auto f = first; f != waiting_.end(); ++f) {
        if (touched(*f))
            write_fill(f->r, f->value);
        else
            *first++ = *f;
    }
    waiting_.erase(first, waiting_.end());
}

Mask::Mask(std::vector<Point> pixels) : pixels_(std::move(pixels))
{
    std::sort(pixels_.begin(), pixels_.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pixels_.erase(std::unique(pixels_.begin(), pixels_.end()), pixels_.end());
    if (pixels_.empty())
        return;
    bounds_ = {pixels_.front().x, pixels_.front().y, pixels_.front().x, pixels_.back().y};
    for (Point p : pixels_)
        bounds_ = {std::min(bounds_.left, p.x), bounds_.top, std::max(bounds_.right, p.x), bounds_.bottom};
    // Each row's groups start every 16 pixels from the left of the bounds.
    const int across = (bounds_.width() + group_width - 1) / group_width;
    reach_ = {bounds_.left, bounds_.top, bounds_.left + across * group_width - 1, bounds_.bottom};
    for (std::size_t i = 0; i < pixels_.size();) {
        const int y = pixels_[i].y;
        const int x = bounds_.left + (pixels_[i].x - bounds_.left) / group_width * group_width;
        Group group{{}, x, y};
        for (; i < pixels_.size() && pixels_[i].y == y && pixels_[i].x < x + group_width; ++i)
            group.lanes[pixels_[i].x - x] = 0xff;
        groups_.push_back(group);
    }
}

void Screen::fill_mask(Point origin, const Mask& mask, int colour)
{
    const auto placed = [origin](Rect r) {
        return Rect{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    };
    const Rect shown = placed(mask.bounds()).intersected(bounds());
    if (shown.empty())
        return;
    const std::uint8_t value = planes(colour);
    settle(shown);
    // A byte written through a pointer may alias anything: the loops keep
    // what they need in locals.
    std::uint8_t* const data = pixels_.data();
    const int width = size_.width;
    if (const Rect reach = placed(mask.reach()); reach.intersected(bounds()) == reach) {
        const Mask::Lanes colours = Mask::Lanes{} + value;
        int y = mask.bounds().top;
        std::uint8_t* row = data + (origin.y + y) * width;
        for (const Mask::Group& group : mask.groups()) {
            if (group.y != y) {
                row += (group.y - y) * width;
                y = group.y;
            }
            std::uint8_t* const at = row + origin.x + group.x;
            Mask::Lanes now;
            std::memcpy(&now, at, sizeof now);
            now = (now & ~group.lanes) | (colours & group.lanes);
            std::memcpy(at, &now, sizeof now);
        }
    } else {
        // Partly off the screen: the pixels off it are left out.
        for (Point p : mask.pixels())
            if (const Point at{origin.x + p.x, origin.y + p.y}; shown.contains(at))
                data[at.y * width + at.x] = value;
    }
    // A row of the bounds without a pixel of the mask costs the display
    // only a comparison.
    damage_.add(shown.top, shown.bottom);
    ++generation_;
}

void Screen::xor_fill(Rect r, int colour)
{
    const Rect c = r.intersected(bounds());
    if (c.empty())
        return;
    const std::uint8_t bits = planes(colour);
    settle(c);
    for (int y = c.top; y <= c.bottom; ++y) {
        auto row = pixels_.begin() + y * size_.width;
        for (auto p = row + c.left; p != row + c.right + 1; ++p)
            *p ^= bits;
    }
    damage_.add(c.top, c.bottom);
    ++generation_;
}

Rect Screen::row_on_screen(Point start, std::size_t length) const
{
    return Rect{start.x, start.y, start.x + static_cast<int>(length) - 1, start.y}.intersected(bounds());
}

void Screen::write_row(Point start, std::span<const std::uint8_t> colours)
{
    const Rect on = row_on_screen(start, colours.size());
    if (on.empty())
        return;
    settle(on);
    std::uint8_t* to = pixels_.data() + offset(size_, {on.left, on.top});
    const std::uint8_t* from = colours.data() + (on.left - start.x);
    for (int n = on.width(); n > 0; --n)
        *to++ = planes(*from++);
    damage_.add(start.y);
    ++generation_;
}

void Screen::read_row(Point start, std::span<std::uint8_t> colours) const
{
    std::fill(colours.begin(), colours.end(), 0);
    const Rect on = row_on_screen(start, colours.size());
    if (on.empty())
        return;
    settle(on);
    std::copy_n(pixels_.data() + offset(size_, {on.left, on.top}), on.width(), colours.data() + (on.left - start.x));
}

void Screen::copy_rows(int top, int bottom, int to)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, size_.height - 1);
    // Only the rows that land on the screen are copied.
    const int first = std::max(top, top - to);
    const int last = std::min(bottom, size_.height - 1 - (to - top));
    if (first > last)
        return;
    settle();
    const std::size_t width = static_cast<std::size_t>(size_.width);
    std::memmove(pixels_.data() + static_cast<std::size_t>(first + to - top) * width,
                 pixels_.data() + static_cast<std::size_t>(first) * width,
                 static_cast<std::size_t>(last - first + 1) * width);
    damage_.add(first + to - top, last + to - top);
    ++generation_;
}

RowDamage Screen::take_damage()
{
    settle();
    return std::exchange(damage_, RowDamage(size_.height));
}

}  // namespace gfx
