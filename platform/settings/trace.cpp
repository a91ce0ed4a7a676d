/*
 * Appends event lines to one file through a bare descriptor, where fd_ of -1 means no trace and
 * makes write do nothing. A failed write reports itself, then closes the descriptor, so later
 * lines are dropped silently. The free function trace reaches the single shared object, and quoted
 * prepares strings so that an argument cannot break a line in two.
 */
#include "platform/settings/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::error_code Trace::open(const std::string& path)
{
    close();
    if (path.empty())
        return {};
    // O_APPEND puts each write at the file's current end, even with several writers.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return {errno, std::generic_category()};
    path_ = path;
    return {};
}

void Trace::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void Trace::write(std::string_view line)
{
    if (fd_ < 0)
        return;
    // Services trace after a failure and before their callers read errno.
    int saved_errno = errno;
    // The line end is joined on first, so that one call can carry both. The loop goes round again
    // only for an interrupted or a partial write.
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    std::string_view rest = text;
    while (!rest.empty()) {
        ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stop_after_failure(n < 0 ? errno : EIO);
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    errno = saved_errno;
}

// The program goes on without its trace, and says so once.
void Trace::stop_after_failure(int error)
{
    std::fprintf(stderr, "menu: MENU_TRACE=%s cannot be written: %s; the run goes on without the trace\n",
                 quoted(path_).c_str(), std::strerror(error));
    close();
}

Trace& program_trace()
{
    // Created at the first call and closed by its destructor at exit.
    static Trace t;
    return t;
}

void trace(std::string_view line) { program_trace().write(line); }

std::string quoted(std::string_view s)
{
    static constexpr char octal[] = "01234567";
    std::string out = "\"";
    for (char c : s) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not test as below 0x20 and
        // pass unchanged.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                // Always three octal digits, so a following digit cannot join the escape.
                out += '\\';
                // Byte 0x1b gives the digits 0, 3, 3, written \033.
                out += octal[byte >> 6];
                out += octal[(byte >> 3) & 7];
                out += octal[byte & 7];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace platform
