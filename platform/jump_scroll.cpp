#include "platform/jump_scroll.h"

#include <algorithm>
#include <ranges>

namespace platform {

std::size_t plain_prefix(std::string_view bytes)
{
    return static_cast<std::size_t>(std::ranges::find_if_not(bytes, is_plain_text) - bytes.begin());
}

std::size_t plain_suffix(std::string_view bytes)
{
    const auto reversed = bytes | std::views::reverse;
    return static_cast<std::size_t>(std::ranges::find_if_not(reversed, is_plain_text) - reversed.begin());
}

std::size_t unseen_prefix(std::string_view plain, int rows, int kept_lines)
{
    // rows - 1 line feeds bring the cursor to the bottom row from any row;
    // each one after that scrolls a line off the top.
    const auto line_feeds_needed = static_cast<std::size_t>(rows - 1 + rows + kept_lines);
    std::size_t line_feeds = 0;
    std::size_t at = plain.size();
    while (at > 0 && line_feeds < line_feeds_needed)
        line_feeds += plain[--at] == '\n';
    if (line_feeds < line_feeds_needed)
        return 0;
    const std::size_t carriage_return = plain.substr(0, at).rfind('\r');
    return carriage_return == std::string_view::npos ? 0 : carriage_return;
}

}  // namespace platform
