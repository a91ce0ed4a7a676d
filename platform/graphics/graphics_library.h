// The graphics functions' own state: what has been registered, the result
// that graphresult gives next, the size of the last screen opened, the
// drawing settings that every drawing inherits, the messages that
// failures gave, and the pixels of the text drawn so far.
#pragma once

#include <map>
#include <string>

#include "platform/base/geometry.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/text_masks.h"

namespace platform {

// The initial values are those that initgraph restores.
struct DrawingSettings {
    enum Horizontal { left_text = 0, centre_across = 1, right_text = 2 };
    enum Vertical { bottom_text = 0, centre_down = 1, top_text = 2 };

    int colour = 15;
    int fill_pattern = 1;  // solid
    int fill_colour = 15;
    gfx::LineStyle line{};
    bool exclusive_or = false;
    int font = 0;
    int char_size = 1;  // 0 with the stroked font: the user size below
    int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
    int horizontal = left_text;
    int vertical = top_text;
};

struct GraphicsLibrary {
    bool driver_registered = false;
    bool font_registered = false;
    int result = 0;    // 0: no error
    gfx::Size size{};  // of the last screen opened
    DrawingSettings set{};
    // Messages of this run's failures, by result code, ahead of the fixed ones:
    // they name the adapter, or give the display's reason.
    std::map<int, std::string> messages;
    TextMasks text_masks;  // the pixels of the strings drawn so far
};

}  // namespace platform
