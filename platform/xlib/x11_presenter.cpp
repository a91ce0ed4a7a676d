#include "platform/xlib/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/palette.h"
#include "platform/graphics/picture_scaler.h"

namespace platform {
namespace {

// The strip holds about this much, and at least the window rows that one
// source row reaches.
constexpr int strip_bytes = 64 * 1024;

// The shift of an 8-bit channel's mask; -1 for a mask of another width.
int channel_shift(unsigned long mask)
{
    if (mask == 0)
        return -1;
    const int shift = std::countr_zero(mask);
    return (mask >> shift) == 0xFF ? shift : -1;
}

// The bits per pixel of the server's images of this depth; 0 when it has none.
int bits_per_pixel(Display* display, int depth)
{
    int count = 0;
    int bits = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}

// A graphics context whose copies send no events: the pixmap is always
// there to copy from whole.
GC quiet_gc(Display* display, Window window)
{
    XGCValues values{};
    values.graphics_exposures = False;
    return XCreateGC(display, window, GCGraphicsExposures, &values);
}

class X11Target final : public FrameTarget {
public:
    X11Target(WindowSize size, Display* display, Window x_window, const XImage& image)
        : window_size_(std::move(size)),
          display_(display),
          x_window_(x_window),
          gc_(quiet_gc(display, x_window)),
          image_(image)
    {
    }
    ~X11Target() override
    {
        if (pixmap_ != None)
            XFreePixmap(display_, pixmap_);
        XFreeGC(display_, gc_);
    }
    X11Target(const X11Target&) = delete;
    X11Target& operator=(const X11Target&) = delete;

    std::optional<gfx::Size> begin(bool& fresh) override;
    void lay_out(gfx::Rect place, gfx::Size picture, int background) override;
    void convert(std::span<const std::uint8_t> pixels, int first, int last) override;
    void send(bool whole) override;

private:
    std::uint32_t pixel(gfx::Rgb colour) const;
    void fit_strip(int width, int rows);

    WindowSize window_size_;
    Display* display_;
    Window x_window_;
    GC gc_;
    Pixmap pixmap_ = None;  // the window's pixels, on the server
    gfx::Size size_{};
    gfx::Rect place_{};
    PictureScaler scaler_;
    // At a whole scale the scaler makes one window row per source row and
    // the server copies it into the rest: the window rows a source row fills.
    int repeat_ = 1;
    PixelPalette palette_{};            // the pixel of each colour number
    XImage image_;                      // the strip as the server is sent it
    std::vector<std::uint32_t> strip_;  // window rows converted, before they are sent
    int strip_rows_ = 0;
    std::vector<std::pair<int, int>> converted_;  // the window rows put since the last send
};

std::optional<gfx::Size> X11Target::begin(bool& fresh)
{
    const std::optional<gfx::Size> now = window_size_();
    if (!now)
        return std::nullopt;
    const gfx::Size size = *now;
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    fresh = size != size_;
    if (fresh) {
        if (pixmap_ != None)
            XFreePixmap(display_, pixmap_);
        pixmap_ = XCreatePixmap(display_, x_window_, static_cast<unsigned>(size.width),
                                static_cast<unsigned>(size.height), static_cast<unsigned>(image_.depth));
        size_ = size;
    }
    return size;
}

std::uint32_t X11Target::pixel(gfx::Rgb colour) const
{
    // At depth 32 the bits beside the colours are alpha: opaque.
    const unsigned long colours = image_.red_mask | image_.green_mask | image_.blue_mask;
    const unsigned long alpha = image_.depth == 32 ? ~colours & 0xFFFFFFFFUL : 0;
    return static_cast<std::uint32_t>((static_cast<unsigned long>(colour.r) << channel_shift(image_.red_mask)) |
                                      (static_cast<unsigned long>(colour.g) << channel_shift(image_.green_mask)) |
                                      (static_cast<unsigned long>(colour.b) << channel_shift(image_.blue_mask)) |
                                      alpha);
}

void X11Target::lay_out(gfx::Rect place, gfx::Size picture, int background)
{
    place_ = place;
    const bool whole = place_.height() >= picture.height && place_.width() % picture.width == 0 &&
                       place_.height() % picture.height == 0;
    repeat_ = whole ? place_.height() / picture.height : 1;
    scaler_ = PictureScaler(picture, {place_.width(), place_.height() / repeat_});
    for (std::size_t i = 0; i < palette_.size(); ++i)
        palette_[i] = pixel(gfx::standard_palette[gfx::shown_colour(static_cast<int>(i), background)]);
    // The bars beside the picture are black; the picture's own pixels are all converted after.
    XSetForeground(display_, gc_, pixel({0, 0, 0}));
    const gfx::Rect bars[] = {{0, 0, size_.width - 1, place_.top - 1},
                              {0, place_.bottom + 1, size_.width - 1, size_.height - 1},
                              {0, place_.top, place_.left - 1, place_.bottom},
                              {place_.right + 1, place_.top, size_.width - 1, place_.bottom}};
    for (const gfx::Rect& bar : bars)
        if (!bar.empty())
            XFillRectangle(display_, pixmap_, gc_, bar.left, bar.top, static_cast<unsigned>(bar.width()),
                           static_cast<unsigned>(bar.height()));
}

// The strip is made for window rows of this width, and at least `rows` of them.
void X11Target::fit_strip(int width, int rows)
{
    rows = std::max(rows, strip_bytes / (width * 4));
    if (width == image_.width && rows <= strip_rows_)
        return;
    strip_rows_ = rows;
    strip_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0);
    image_.width = width;
    image_.height = rows;
    image_.bytes_per_line = width * 4;
    image_.data = reinterpret_cast<char*>(strip_.data());
    XInitImage(&image_);
}

// Converts source rows first..last into the strip, as many as it holds at
// a time, and puts each strip's rows into the pixmap.
void X11Target::convert(std::span<const std::uint8_t> pixels, int first, int last)
{
    const gfx::Size to = scaler_.to();
    const gfx::Size from = scaler_.from();
    if (to.width <= 0 || to.height <= 0)
        return;
    // A source row reaches at most this many window rows (one more when
    // fitted: a window row across two source rows).
    fit_strip(to.width, (to.height + from.height - 1) / from.height + 1);
    const int pitch = to.width * 4;
    auto rows_of = [this](int a, int b) {
        const auto [top, bottom] = scaler_.rows_reached(a, b);
        return bottom - top + 1;
    };
    for (int a = first; a <= last;) {
        int b = a;
        while (b < last && rows_of(a, b + 1) <= strip_rows_)
            ++b;
        const auto [top, bottom] = scaler_.rows_reached(a, b);
        // The scaler writes window row r at r * pitch from where it is
        // told: rows from `top` on land at the strip's start.
        auto* strip = reinterpret_cast<std::uint8_t*>(strip_.data());
        scaler_.convert(pixels, palette_, a, b, strip - static_cast<std::ptrdiff_t>(top) * pitch, pitch);
        if (repeat_ == 1) {
            XPutImage(display_, pixmap_, gc_, &image_, 0, 0, place_.left, place_.top + top,
                      static_cast<unsigned>(to.width), static_cast<unsigned>(bottom - top + 1));
        } else {
            for (int y = a; y <= b; ++y) {
                const int row = place_.top + y * repeat_;
                XPutImage(display_, pixmap_, gc_, &image_, 0, y - top, place_.left, row,
                          static_cast<unsigned>(to.width), 1);
                for (int copy = 1; copy < repeat_; ++copy)
                    XCopyArea(display_, pixmap_, pixmap_, gc_, place_.left, row, static_cast<unsigned>(to.width), 1,
                              place_.left, row + copy);
            }
        }
        a = b + 1;
    }
    const auto [reached_top, reached_bottom] = scaler_.rows_reached(first, last);
    const int top = place_.top + reached_top * repeat_;
    const int bottom = place_.top + (reached_bottom + 1) * repeat_ - 1;
    if (!converted_.empty() && converted_.back().second + 1 >= top)
        converted_.back().second = std::max(converted_.back().second, bottom);
    else
        converted_.emplace_back(top, bottom);
}

// Each run of rows is copied into the window at once, so that a change
// shows whole, and the server copies from its own memory.
void X11Target::send(bool whole)
{
    if (whole)
        converted_.assign(1, {0, size_.height - 1});
    for (const auto& [top, bottom] : converted_)
        XCopyArea(display_, pixmap_, x_window_, gc_, 0, top, static_cast<unsigned>(size_.width),
                  static_cast<unsigned>(bottom - top + 1), 0, top);
    converted_.clear();
    XFlush(display_);
}

}  // namespace

bool takes_x11_frames(Display* display, const Visual& visual, int depth)
{
    // SDL gives a DirectColor window (Xvfb's default visual) a colour map
    // that maps each channel to itself, so its pixels are as TrueColor's.
    return (visual.c_class == TrueColor || visual.c_class == DirectColor) && (depth == 24 || depth == 32) &&
           bits_per_pixel(display, depth) == 32 && channel_shift(visual.red_mask) >= 0 &&
           channel_shift(visual.green_mask) >= 0 && channel_shift(visual.blue_mask) >= 0;
}

std::unique_ptr<FrameTarget> make_x11_target(Display* display, Window window, WindowSize size)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr)
        return nullptr;
    const Visual& visual = *attributes.visual;
    if (!takes_x11_frames(display, visual, attributes.depth))
        return nullptr;
    // Pixels are written in the host's byte order; Xlib turns them into the
    // server's where they differ.
    const int order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XImage image{};
    image.format = ZPixmap;
    image.byte_order = order;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = order;
    image.bitmap_pad = 32;
    image.depth = attributes.depth;
    image.bits_per_pixel = 32;
    image.red_mask = visual.red_mask;
    image.green_mask = visual.green_mask;
    image.blue_mask = visual.blue_mask;
    return std::make_unique<X11Target>(std::move(size), display, window, image);
}

}  // namespace platform
