// The headless input script: one step a line, read whole before the run.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/geometry.h"

namespace platform::script {

struct Move {
    gfx::Point to;
    friend bool operator==(const Move&, const Move&) = default;
};
struct Press {
    unsigned button;  // one button bit
    friend bool operator==(const Press&, const Press&) = default;
};
struct Release {
    unsigned buttons;  // button bits; 0: every held button
    friend bool operator==(const Release&, const Release&) = default;
};
struct Keys {
    std::vector<int> codes;  // DOS key codes, in order
    friend bool operator==(const Keys&, const Keys&) = default;
};
struct Polls {
    unsigned long long count;
    friend bool operator==(const Polls&, const Polls&) = default;
};
struct Snapshot {
    std::string file;   // as written in the script
    bool with_pointer;  // view rather than snap
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

using Step = std::variant<Move, Press, Release, Keys, Polls, Snapshot>;

struct Error {
    int line;  // from 1
    std::string message;
    friend bool operator==(const Error&, const Error&) = default;
};

struct Parsed {
    std::vector<Step> steps;    // click gives three steps (move, down, up)
    std::vector<Error> errors;  // one per malformed line
};

Parsed parse(std::string_view text);

}  // namespace platform::script
