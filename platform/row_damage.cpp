/*
 * Keeps a flag for each row of a screen, 1 where it is damaged, and gives the marked rows back as
 * inclusive runs.
 */
#include "platform/row_damage.h"

#include <algorithm>

namespace gfx {

bool RowDamage::empty() const
{
    return std::find(rows_.begin(), rows_.end(), 1) == rows_.end();
}

void RowDamage::add(int top, int bottom)
{
    top = std::max(top, 0);
    // Clipping may leave top past bottom, which marks nothing: with height 10, rows -3..2 mark
    // 0..2, and 12..15 none.
    bottom = std::min(bottom, height() - 1);
    if (top <= bottom)
        std::fill(rows_.begin() + top, rows_.begin() + bottom + 1, 1);
}

void RowDamage::add(const RowDamage& other)
{
    const std::size_t shared = std::min(rows_.size(), other.rows_.size());
    for (std::size_t y = 0; y < shared; ++y)
        rows_[y] |= other.rows_[y];
}

std::vector<std::pair<int, int>> RowDamage::runs() const
{
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < height();) {
        if (!contains(y)) {
            ++y;
            continue;
        }
        int last = y;
        // Relies on contains being false at height().
        while (contains(last + 1))
            ++last;
        found.emplace_back(y, last);
        y = last + 1;
    }
    return found;
}

}  // namespace gfx
