// Which display shows a window: the X11 display on an X display, the SDL
// display for kiosk use, Wayland and any video driver named before X11's.
#include <gtest/gtest.h>

#include "platform/startup/startup.h"

namespace platform {
namespace {

struct ChoiceCase {
    const char* what;
    bool kiosk;
    const char* x_display;     // DISPLAY; null: unset
    const char* video_driver;  // SDL_VIDEODRIVER; null: unset
    WindowBackend expected;
};

TEST(DisplayChoiceTest, TheX11DisplayOnAnXDisplayOutsideKioskUse)
{
    const ChoiceCase cases[] = {
        {"an X display", false, ":0", nullptr, WindowBackend::x11},
        {"an X display, X11 named", false, ":0", "x11", WindowBackend::x11},
        {"an X display, X11 named first", false, ":0", "x11,wayland", WindowBackend::x11},
        {"an X display, the driver named empty", false, ":0", "", WindowBackend::x11},
        {"kiosk use: game controllers", true, ":0", nullptr, WindowBackend::sdl},
        {"no X display: Wayland's", false, nullptr, nullptr, WindowBackend::sdl},
        {"an empty DISPLAY", false, "", nullptr, WindowBackend::sdl},
        {"Wayland named", false, ":0", "wayland", WindowBackend::sdl},
        {"Wayland named first", false, ":0", "wayland,x11", WindowBackend::sdl},
        {"a name that only begins as X11's", false, ":0", "x11-other", WindowBackend::sdl},
    };
    for (const ChoiceCase& c : cases) {
        Settings s;
        s.kiosk = c.kiosk;
        EXPECT_EQ(window_backend(s, c.x_display, c.video_driver), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace platform
