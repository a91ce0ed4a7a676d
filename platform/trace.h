// The event trace: with MENU_TRACE set, one line per platform event is
// appended to that file.
#pragma once

#include <string>
#include <string_view>

namespace platform {

void open_trace(const std::string& path);  // empty path: no trace
void trace(std::string_view line);

// s in double quotes with C escapes, as trace arguments are written.
std::string quoted(std::string_view s);

}  // namespace platform
