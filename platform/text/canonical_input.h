// The launcher's standard input on the text screen: the bytes that the
// terminal sends for the keys typed, made into lines as a terminal in its
// usual (canonical) mode makes them, with their echo.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class CanonicalInput {
public:
    // Takes what the terminal sent for one batch of keys; gives the echo to
    // show. A printable character (UTF-8 too) joins the line; Backspace
    // (DEL or BS) takes the last character back; Enter (CR or LF) ends the
    // line; Ctrl-C drops it. Escape sequences (cursor and function keys,
    // the terminal's answers to a program), a lone Esc and every other
    // control character are left out.
    std::string take(std::string_view sent);

    // Whether an ended line waits to be read.
    bool ready() const { return !ended_.empty(); }

    // Up to `size` bytes of the ended lines, each with its "\n"; the rest
    // stays for the next read.
    std::size_t read(char* to, std::size_t size);

private:
    std::string ended_;  // lines ended and not yet read
    std::string line_;   // the line being typed
};

}  // namespace platform
