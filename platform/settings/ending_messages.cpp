#include "platform/settings/ending_messages.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::size_t most_kept = 4000;

std::string kept;
void (*shown_by)(const std::string&) = nullptr;
std::FILE* given_out = nullptr;
std::FILE* given_err = nullptr;

void keep(std::string_view bytes)
{
    kept.append(bytes);
    if (kept.size() > most_kept)
        kept.erase(0, kept.size() - most_kept);
}

ssize_t write_to(std::FILE* given, const char* bytes, std::size_t size)
{
    keep({bytes, size});
    std::fwrite(bytes, 1, size, given);
    std::fflush(given);
    return static_cast<ssize_t>(size);
}

ssize_t write_out(void*, const char* bytes, std::size_t size) { return write_to(given_out, bytes, size); }
ssize_t write_err(void*, const char* bytes, std::size_t size) { return write_to(given_err, bytes, size); }

// A stream that records what passes and hands it to the given one, buffered
// as that one was set up.
std::FILE* recording(std::FILE* given, cookie_write_function_t* write, int buffering)
{
    std::FILE* ours = ::fopencookie(nullptr, "w", {nullptr, write, nullptr, nullptr});
    if (ours == nullptr)
        return given;
    std::setvbuf(ours, nullptr, buffering, 0);
    return ours;
}

// The record, less a line cut at its front and the blank lines before it.
std::string ending_message()
{
    // What is left of a line cut at the front is not shown.
    std::string message = kept;
    if (kept.size() >= most_kept) {
        const auto first_line = message.find('\n');
        message.erase(0, first_line == std::string::npos ? 0 : first_line + 1);
    }
    const auto begin = message.find_first_not_of(" \n");
    return begin == std::string::npos ? std::string() : message.substr(begin);
}

}  // namespace

void keep_ending_messages(void (*show)(const std::string& message))
{
    if (shown_by != nullptr)
        return;
    shown_by = show;
    std::fflush(nullptr);
    given_out = stdout;
    given_err = stderr;
    stdout = recording(given_out, write_out, _IOLBF);
    stderr = recording(given_err, write_err, _IONBF);
    ::on_exit(
        [](int status, void*) {
            std::fflush(nullptr);
            const std::string message = ending_message();
            if (status != 0 && !message.empty())
                shown_by(message);
        },
        nullptr);
}

void forget_messages_so_far() { kept.clear(); }

}  // namespace platform
