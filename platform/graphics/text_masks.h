// The pixels that a string of text sets, worked out once per string and
// kept. Text is drawn in the drawing colour whatever the write mode, so the
// pixels it sets depend only on the string, the font, its size and the
// justification, and lie at the same offsets from whatever point it is
// drawn at.
#pragma once

#include <compare>
#include <map>
#include <string>
#include <string_view>

#include "platform/graphics/screen.h"

namespace platform {

// The drawing settings that text depends on (DrawingSettings' own).
struct TextStyle {
    int font, char_size;
    int mult_x, div_x, mult_y, div_y;
    int horizontal, vertical;
    friend auto operator<=>(const TextStyle&, const TextStyle&) = default;
};

class TextMasks {
public:
    // The pixels of the text, relative to the point it is drawn at.
    const gfx::Mask& of(const TextStyle& style, std::string_view text);

private:
    struct Key {
        TextStyle style;
        std::string text;
    };
    struct Before {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            if (a.style != b.style)
                return a.style < b.style;
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };
    struct KeyView {
        TextStyle style;
        std::string_view text;
    };
    std::map<Key, gfx::Mask, Before> kept_;
};

}  // namespace platform
