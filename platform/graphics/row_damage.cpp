/*
 * Marks drawn rows with one byte each and gathers neighbouring marked rows into inclusive runs.
 */
#include "platform/graphics/row_damage.h"

#include <algorithm>

namespace gfx {

void RowDamage::add(int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, height() - 1);
    if (top <= bottom)
        std::fill(rows_.begin() + top, rows_.begin() + bottom + 1, 1);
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
        // contains is false past the last row, which ends the scan; marks 0, 1, 1 give the run (1,
        // 2).
        while (contains(last + 1))
            ++last;
        found.emplace_back(y, last);
        y = last + 1;
    }
    return found;
}

}  // namespace gfx
