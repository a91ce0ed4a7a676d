// Which rows of a picture were drawn since they were last shown, so that a
// display converts and sends those rows only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace gfx {

class RowDamage {
public:
    RowDamage() = default;
    // A picture of `height` rows of which none was drawn, or all.
    explicit RowDamage(int height, bool all = false)
        : rows_(static_cast<std::size_t>(height), all ? 1 : 0)
    {
    }

    int height() const { return static_cast<int>(rows_.size()); }
    bool contains(int y) const { return y >= 0 && y < height() && rows_[static_cast<std::size_t>(y)] != 0; }

    // Rows top..bottom, those of them that lie in the picture.
    void add(int top, int bottom);
    void add(int y) { add(y, y); }

    // The runs of drawn rows (first, last), top first.
    std::vector<std::pair<int, int>> runs() const;

private:
    std::vector<std::uint8_t> rows_;  // 1 for a drawn row
};

}  // namespace gfx
