// Shared set-up of tests that paint on the menu screen: in a fresh runtime
// without a display, graphics and the geometry started by the menu cycle's
// own start-up for an adapter; the default menu and colours, and a freshly
// reset mouse driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "mouse/mouse.h"
#include "platform/dos/graphics.h"
#include "platform/dos/runtime.h"
#include "shell/menu.h"
#include "tests/support/fresh_runtime.h"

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

inline std::uint8_t pixel(int x, int y) { return platform::runtime().picture.screen->at({x, y}); }

class MenuScreenTest : public testing::Test {
protected:
    explicit MenuScreenTest(std::string adapter = "vga") : adapter_(std::move(adapter)) {}

    void SetUp() override
    {
        platform::Runtime& rt = platform::runtime();
        rt.settings.adapter = adapter_;
        INITGR();  // ends the process when graphics cannot be opened
        ASSERT_NE(rt.picture.screen, nullptr) << "graphics for adapter " << adapter_;
        default_menu();
        MOUSE = 0;
        MS_INIT();
    }
    void TearDown() override { MOUSE = 0; }

private:
    test_support::FreshRuntime fresh_;
    std::string adapter_;
};

}  // namespace menu_screen_test
