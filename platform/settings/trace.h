// The event trace: with MENU_TRACE set, one line per platform event is
// appended to that file.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// The trace file, open for appending; not inherited by children.
class Trace {
public:
    Trace() = default;
    ~Trace() { close(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Appends to this file from now on (an empty path: no trace); the old
    // trace is closed first. When the file cannot be opened there is no
    // trace, and the answer says why.
    std::error_code open(const std::string& path);
    void close();
    // One write(2) per line, so that a line is never split by another
    // writer's. A line that cannot be written (a full disk) ends the trace,
    // with a word on standard error.
    void write(std::string_view line);

private:
    void stop_after_failure(int error);

    int fd_ = -1;
    std::string path_;
};

// The program's one trace file, which the runtime's trace refers to.
Trace& program_trace();

// A line in the program's trace.
void trace(std::string_view line);

// s in double quotes with C escapes, as trace arguments are written.
std::string quoted(std::string_view s);
// For a std::string these, not std::quoted (found by argument lookup), are taken.
inline std::string quoted(const std::string& s) { return quoted(std::string_view(s)); }
inline std::string quoted(const char* s) { return quoted(std::string_view(s)); }

}  // namespace platform
