#include "platform/text/canonical_input.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Where an escape sequence has got to: ESC, ESC [ and its parameters up to
// a final byte, or ESC O and one more byte.
enum class Escape { none, started, control_sequence, one_more };

constexpr char ctrl_c = 0x03;
constexpr char escape = 0x1b;

bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string CanonicalInput::take(std::string_view sent)
{
    std::string echo;
    // Each batch holds whole sequences, so an escape open at its end was the Esc key alone.
    Escape in_escape = Escape::none;
    for (const char byte : sent) {
        const auto code = static_cast<unsigned char>(byte);
        switch (in_escape) {
        case Escape::started:
            in_escape = byte == '[' ? Escape::control_sequence : byte == 'O' ? Escape::one_more : Escape::none;
            continue;
        case Escape::control_sequence:
            if (code >= 0x40 && code <= 0x7E)
                in_escape = Escape::none;
            continue;
        case Escape::one_more:
            in_escape = Escape::none;
            continue;
        case Escape::none:
            break;
        }
        if (byte == '\r' || byte == '\n') {
            ended_ += line_ + '\n';
            line_.clear();
            echo += "\r\n";
        } else if (byte == 0x7f || byte == '\b') {
            if (line_.empty())
                continue;
            while (continues_a_character(line_.back()) && line_.size() > 1)
                line_.pop_back();
            line_.pop_back();
            echo += "\b \b";
        } else if (byte == ctrl_c) {
            line_.clear();
            echo += "^C\r\n";
        } else if (byte == escape) {
            in_escape = Escape::started;
        } else if (code >= 0x20) {
            line_ += byte;
            echo += byte;
        }
    }
    return echo;
}

std::size_t CanonicalInput::read(char* to, std::size_t size)
{
    const std::size_t n = std::min(size, ended_.size());
    std::memcpy(to, ended_.data(), n);
    ended_.erase(0, n);
    return n;
}

}  // namespace platform
