#include "platform/x11_presenter.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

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

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::make(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 || attributes.visual == nullptr)
        return nullptr;
    // SDL gives a DirectColor window (Xvfb's default visual) a colour map
    // that maps each channel to itself, so its pixels are as TrueColor's.
    const Visual& visual = *attributes.visual;
    if ((visual.c_class != TrueColor && visual.c_class != DirectColor) || (attributes.depth != 24 && attributes.depth != 32) ||
        bits_per_pixel(display, attributes.depth) != 32 || channel_shift(visual.red_mask) < 0 ||
        channel_shift(visual.green_mask) < 0 || channel_shift(visual.blue_mask) < 0)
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
    return std::unique_ptr<X11Presenter>(new X11Presenter(display, info.info.x11.window, image));
}

X11Presenter::X11Presenter(Display* display, Window window, XImage image)
    : display_(display), window_(window), gc_(XCreateGC(display, window, 0, nullptr)), image_(image)
{
}

X11Presenter::~X11Presenter() { XFreeGC(display_, gc_); }

std::uint32_t X11Presenter::pixel(gfx::Rgb colour) const
{
    // At depth 32 the bits beside the colours are alpha: opaque.
    const unsigned long colours = image_.red_mask | image_.green_mask | image_.blue_mask;
    const unsigned long alpha = image_.depth == 32 ? ~colours & 0xFFFFFFFFUL : 0;
    return static_cast<std::uint32_t>(
        (static_cast<unsigned long>(colour.r) << channel_shift(image_.red_mask)) |
        (static_cast<unsigned long>(colour.g) << channel_shift(image_.green_mask)) |
        (static_cast<unsigned long>(colour.b) << channel_shift(image_.blue_mask)) | alpha);
}

void X11Presenter::fill_black(const gfx::Rect& area)
{
    if (area.empty())
        return;
    XSetForeground(display_, gc_, pixel({0, 0, 0}));
    XFillRectangle(display_, window_, gc_, area.left, area.top, static_cast<unsigned>(area.width()),
                   static_cast<unsigned>(area.height()));
}

// The strip is made for windows rows of this width, and at least `rows` of them.
void X11Presenter::fit_strip(int width, int rows)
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

void X11Presenter::send(const PictureScaler& scaler, std::span<const std::uint8_t> shown,
                        const PixelPalette& palette, int first, int last, gfx::Point origin)
{
    const gfx::Size to = scaler.to();
    const gfx::Size from = scaler.from();
    if (to.width <= 0 || to.height <= 0 || from.height <= 0)
        return;
    // A source row reaches at most this many window rows (one more when
    // fitted: a window row across two source rows).
    const int rows_of_one = (to.height + from.height - 1) / from.height + 1;
    fit_strip(to.width, rows_of_one);
    const int pitch = to.width * 4;
    auto rows_of = [&](int a, int b) {
        const auto [top, bottom] = scaler.rows_reached(a, b);
        return bottom - top + 1;
    };
    for (int a = first; a <= last;) {
        int b = a;
        while (b < last && rows_of(a, b + 1) <= strip_rows_)
            ++b;
        const auto [top, bottom] = scaler.rows_reached(a, b);
        // The scaler writes window row r at r * pitch from where it is
        // told: rows from `top` on land at the strip's start.
        auto* strip = reinterpret_cast<std::uint8_t*>(strip_.data());
        scaler.convert(shown, palette, a, b, strip - static_cast<std::ptrdiff_t>(top) * pitch, pitch);
        XPutImage(display_, window_, gc_, &image_, 0, 0, origin.x, origin.y + top, static_cast<unsigned>(to.width),
                  static_cast<unsigned>(bottom - top + 1));
        a = b + 1;
    }
}

void X11Presenter::flush() { XFlush(display_); }

}  // namespace platform
