// A window on an X display shown by sending its pixels to the server a few
// rows at a time, each converted into one small strip that is used again:
// no copy of the window is kept in the process, and none is shared with the
// server. The server keeps none either (without backing store), so a window
// that is uncovered must be drawn again.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/palette.h"
#include "platform/picture_scaler.h"

namespace platform {

class X11Presenter {
public:
    // For a window on X11 whose visual is TrueColor (or DirectColor) with
    // 8 bits of red, green and blue in pixels of 32 bits (depth 24 or 32);
    // null for any other window, which SDL's window surface shows instead.
    static std::unique_ptr<X11Presenter> make(SDL_Window* window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The window's pixel of a colour.
    std::uint32_t pixel(gfx::Rgb colour) const;

    // Fills a rectangle of the window with black.
    void fill_black(const gfx::Rect& area);

    // Converts source rows first..last of `shown` with `scaler` and sends the
    // window rows they reach, the picture's top left corner at `origin`.
    void send(const PictureScaler& scaler, std::span<const std::uint8_t> shown, const PixelPalette& palette,
              int first, int last, gfx::Point origin);

    // Sends what is still waiting in the connection's buffer.
    void flush();

private:
    X11Presenter(Display* display, Window window, XImage image);
    void fit_strip(int width, int rows);

    Display* display_;
    Window window_;
    GC gc_;
    XImage image_;                      // the strip as the server is sent it
    std::vector<std::uint32_t> strip_;  // window rows converted, before they are sent
    int strip_rows_ = 0;
};

}  // namespace platform
