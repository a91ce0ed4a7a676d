// What a display shows: the graphics screen, the colour that colour 0 shows
// as, and the mouse driver's pointer over them; while graphics is closed,
// the text screen.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/pointer_shape.h"
#include "platform/graphics/screen.h"

namespace platform {

// What draws the text screen's picture from its terminal.
class TextDrawing {
public:
    // Whether the terminal changed since the picture was last drawn.
    virtual bool pending() const = 0;
    // Draws the picture (Picture::text, made when first drawn) as the terminal is now.
    virtual void draw() = 0;

protected:
    ~TextDrawing() = default;
};

struct Picture {
    std::unique_ptr<gfx::Screen> screen;  // while graphics is open
    int background = 0;                   // setbkcolor's colour
    PointerOverlay overlay;               // written by the mouse driver
    // The text screen's picture (text_screen in size, colour numbers as
    // shown), drawn by the text screen when a display asks for it (text_now);
    // none with MENU_CONSOLE=terminal.
    std::unique_ptr<gfx::Screen> text;
    TextDrawing* text_drawing = nullptr;  // the text screen's, while there is one
    // The window's title, in UTF-8 (setwindowtitle's); empty until the
    // launcher gives one.
    std::string title;

    // Whether there is a text screen to show.
    bool has_text() const { return text || text_drawing; }
    // Whether the text screen changed since its picture was drawn.
    bool text_pending() const { return text_drawing && text_drawing->pending(); }
    // The text screen's picture as its terminal is now; null without one.
    gfx::Screen* text_now()
    {
        if (text_pending())
            text_drawing->draw();
        return text.get();
    }
};

}  // namespace platform
