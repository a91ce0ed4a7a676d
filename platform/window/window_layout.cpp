/*
 * Works out where the screen's picture lies in an area of the window and converts points between
 * the two, from its arguments alone. A caller takes a rectangle from picture_rect or
 * picture_rect_at_scale, then hands that same rectangle and screen size to screen_point or
 * window_point. Rectangles include their right and bottom pixels. Products are formed in long
 * long, so that they cannot overflow int before the division.
 */
#include "platform/window/window_layout.h"

#include <algorithm>

namespace platform {
namespace {

// Division rounding toward minus infinity, so that the pixels left of the
// picture do not fold onto its first column.
int floor_div(long long a, long long b)
{
    long long q = a / b;
    // Division truncates toward zero, so with a remainder and differing signs q is one too high:
    // -1 / 2 gives 0, corrected to -1.
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return static_cast<int>(q);
}

int ceil_div(long long a, long long b) { return -floor_div(-a, b); }

gfx::Rect centred(gfx::Size area, gfx::Size shown)
{
    int left = (area.width - shown.width) / 2;
    int top = (area.height - shown.height) / 2;
    return {left, top, left + shown.width - 1, top + shown.height - 1};
}

}  // namespace

int fitting_scale(gfx::Size area, gfx::Size screen)
{
    if (screen.width <= 0 || screen.height <= 0)
        return 1;
    // An area smaller than the screen would give 0; it is lifted to 1, so a result of 1 does not
    // prove that the screen fits.
    return std::max(1, std::min(area.width / screen.width, area.height / screen.height));
}

gfx::Size fitting_size(gfx::Size area, gfx::Size screen)
{
    if (screen.width <= 0 || screen.height <= 0 || area.width <= 0 || area.height <= 0)
        return {};
    // The tighter side fills the area.
    long long by_width = static_cast<long long>(screen.height) * area.width / screen.width;
    // For 640 x 480 in 1366 x 768, by_width is 1024, too tall, so the height decides: 1024 x 768.
    if (by_width <= area.height)
        return {area.width, static_cast<int>(by_width)};
    return {static_cast<int>(static_cast<long long>(screen.width) * area.height / screen.height), area.height};
}

Scaling default_window_scaling(gfx::Size area, gfx::Size screen)
{
    return {.fit = fitting_scale(area, screen) < 2};
}

gfx::Rect picture_rect(gfx::Size area, gfx::Size screen, Scaling scaling)
{
    // The area is compared here because fitting_scale cannot tell a screen that is too large.
    if (!scaling.fit && area.width >= screen.width && area.height >= screen.height) {
        int n = std::min(fitting_scale(area, screen), std::max(scaling.most, 1));
        return centred(area, {screen.width * n, screen.height * n});
    }
    return centred(area, fitting_size(area, screen));
}

gfx::Rect picture_rect_at_scale(gfx::Size area, gfx::Rect picture, gfx::Size screen, gfx::Size other)
{
    if (screen.width <= 0 || screen.height <= 0)
        return centred(area, fitting_size(area, other));
    // Each axis keeps its own ratio: with 640 x 480 shown at 1280 x 960, a 720 x 400 picture
    // becomes 1440 x 800.
    const gfx::Size shown{
        static_cast<int>(static_cast<long long>(picture.width()) * other.width / screen.width),
        static_cast<int>(static_cast<long long>(picture.height()) * other.height / screen.height)};
    if (shown.width > area.width || shown.height > area.height)
        return centred(area, fitting_size(area, other));
    return centred(area, shown);
}

gfx::Point screen_point(gfx::Point p, gfx::Rect picture, gfx::Size screen)
{
    if (picture.empty())
        return {};
    return {floor_div(static_cast<long long>(p.x - picture.left) * screen.width, picture.width()),
            floor_div(static_cast<long long>(p.y - picture.top) * screen.height, picture.height())};
}

gfx::Point window_point(gfx::Point p, gfx::Rect picture, gfx::Size screen)
{
    if (screen.width <= 0 || screen.height <= 0)
        return {picture.left, picture.top};
    // Rounding up makes the way back exact: with 640 pixels shown over 1024, pixel 1 starts at
    // 1.6, so point 2 is given, which maps back to 1; point 1 would map to 0.
    return {picture.left + ceil_div(static_cast<long long>(p.x) * picture.width(), screen.width),
            picture.top + ceil_div(static_cast<long long>(p.y) * picture.height(), screen.height)};
}

}  // namespace platform
