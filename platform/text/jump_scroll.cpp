#include "platform/text/jump_scroll.h"

#include <algorithm>

namespace platform {

std::size_t plain_prefix(std::string_view bytes)
{
    return static_cast<std::size_t>(std::ranges::find_if_not(bytes, is_plain_text) - bytes.begin());
}

std::size_t unseen_prefix(std::string_view plain, std::size_t line_feeds)
{
    std::size_t found = 0;
    std::size_t at = plain.size();
    while (at > 0 && found < line_feeds)
        found += plain[--at] == '\n';
    if (found < line_feeds)
        return 0;
    const std::size_t carriage_return = plain.substr(0, at).rfind('\r');
    return carriage_return == std::string_view::npos ? 0 : carriage_return;
}

std::size_t next_plain_text(std::string_view bytes, std::size_t line_feeds)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view plain = bytes.substr(at, plain_prefix(bytes.substr(at)));
        if (at + plain.size() == bytes.size() || static_cast<std::size_t>(std::ranges::count(plain, '\n')) >= line_feeds)
            return at;
        at += plain.size() + 1;  // past the byte that ends it
    }
    return bytes.size();
}

}  // namespace platform
