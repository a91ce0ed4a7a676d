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
// For a std::string these, not std::quoted (found by argument lookup), are taken.
inline std::string quoted(const std::string& s) { return quoted(std::string_view(s)); }
inline std::string quoted(const char* s) { return quoted(std::string_view(s)); }

}  // namespace platform
