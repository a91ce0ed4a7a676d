// A snapshot of the text screen (640 x 400) read back as what a user reads
// there: each of its 80 x 25 cells as the character whose glyph it shows,
// and where the cursor stands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run_menu.h"

namespace menu_test {

class TextScreenSnapshot {
public:
    explicit TextScreenSnapshot(const Snapshot& picture);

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

}  // namespace menu_test
