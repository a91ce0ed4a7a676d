// A picture of the text screen (640 x 400: a headless snapshot, or the
// window's pixels) read back as what a user reads there: each of its 80 x 25
// cells as the character whose glyph it shows, and where the cursor stands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class TextScreenSnapshot {
public:
    // A picture of this size; lit(x, y): whether its pixel there is not
    // black (the text screen's background).
    TextScreenSnapshot(int width, int height, const std::function<bool(int x, int y)>& lit);

    // Whether the picture is a text screen's, 640 x 400.
    bool is_text_screen() const { return !rows_.empty(); }
    // Row 0 .. 24 without its trailing blanks: printable ASCII, and '?'
    // for a cell that shows none.
    std::string row(int r) const;
    // All the rows, a line each, for a failure's message.
    std::string text() const;

    struct Place {
        int row, column;
        friend bool operator==(Place, Place) = default;
    };
    std::optional<Place> cursor() const { return cursor_; }

private:
    std::vector<std::string> rows_;
    std::optional<Place> cursor_;
};

}  // namespace test_support
