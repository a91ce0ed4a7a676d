// The event trace: with MENU_TRACE set, one line per platform event is
// appended to that file.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The trace file, open for appending; not inherited by children.
class Trace {
public:
    Trace() = default;
    ~Trace() { open(""); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void open(const std::string& path);  // empty path: no trace
    // One write(2) per line, so that a line is never split by another writer's.
    void write(std::string_view line) const;

private:
    int fd_ = -1;
};

// A line in runtime()'s trace.
void trace(std::string_view line);

// s in double quotes with C escapes, as trace arguments are written.
std::string quoted(std::string_view s);
// For a std::string these, not std::quoted (found by argument lookup), are taken.
inline std::string quoted(const std::string& s) { return quoted(std::string_view(s)); }
inline std::string quoted(const char* s) { return quoted(std::string_view(s)); }

}  // namespace platform
