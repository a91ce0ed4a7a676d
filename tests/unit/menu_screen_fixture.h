// Shared set-up of tests that paint on the menu screen: graphics opened for
// an adapter with no display, the geometry derived as the menu cycle derives
// it, the default menu and colours, and a freshly reset mouse driver.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "shell/menu.h"

namespace menu_screen_test {

// The menu that a missing data file gives: every entry "n", "n" and empty
// texts; the exit cell labelled "DOS" under the title "Menu".
inline void default_menu()
{
    std::memset(BOXES, 0, sizeof BOXES);
    for (BOXTYPE& box : BOXES) {
        std::strcpy(box.WAIT, "n");
        std::strcpy(box.PARAMETER, "n");
    }
    std::strcpy(BOXES[29].TEXT, "DOS");
    std::strcpy(BOXES[29].PATH, "Menu");
    COLORBG = 7;
    COLORFL = 1;
    COLORFG = 15;
}

inline std::uint8_t pixel(int x, int y) { return platform::runtime().screen->at({x, y}); }

class MenuScreenTest : public testing::Test {
protected:
    explicit MenuScreenTest(std::string adapter = "vga") : adapter_(std::move(adapter)) {}

    void SetUp() override
    {
        platform::Runtime& rt = platform::runtime();
        saved_display_ = std::move(rt.display);
        saved_adapter_ = rt.settings.adapter;
        rt.settings.adapter = adapter_;
        rt.settings.mouse = true;
        registerfarbgidriver(EGAVGA_DRIVER_FAR);
        registerfarbgifont(SMALL_FONT_FAR);
        int GDRIVER = 0, GMODE = 0;
        initgraph(&GDRIVER, &GMODE, "\\tc");
        ASSERT_EQ(graphresult(), 0) << "graphics for adapter " << adapter_;
        X__MAX = getmaxx();
        Y__MAX = getmaxy();
        WIDTH = X__MAX / 8;
        HEIGHT = Y__MAX / 8;
        default_menu();
        MOUSE = 0;
        MS_INIT();
    }
    void TearDown() override
    {
        platform::Runtime& rt = platform::runtime();
        closegraph();
        rt.settings.adapter = saved_adapter_;
        rt.display = std::move(saved_display_);
        MOUSE = 0;
    }

    // The screen's colour numbers, row by row.
    static std::vector<std::uint8_t> screen_pixels() { return platform::runtime().screen->pixels(); }

private:
    std::string adapter_;
    std::string saved_adapter_;
    std::unique_ptr<platform::Display> saved_display_;
};

}  // namespace menu_screen_test
