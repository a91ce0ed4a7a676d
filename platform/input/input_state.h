// The input that the display backends take from the host (or the headless
// script) and that the console and mouse services read. Backends only write
// here; the mouse driver, getch/kbhit and the text screen only read here.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/input/terminal_keys.h"
#include "platform/settings/ending.h"

namespace platform {

// Button bits as the mouse driver reports them.
inline constexpr unsigned left_button = 1;
inline constexpr unsigned right_button = 2;
inline constexpr unsigned middle_button = 4;

// Press or release records of one button, as driver functions 5 and 6 report them.
struct ButtonRecord {
    int count = 0;          // since the driver last took it
    gfx::Point last_at{};   // where the last one happened (not yet held within ranges)
};

struct PointerInput {
    gfx::Point position{};  // the hot spot in screen pixels, before the driver's ranges
    unsigned held = 0;      // button bits down now
    unsigned latched = 0;   // bits pressed since the last reading: a click that is over
                            // before the next reading is still seen by that reading
    unsigned swallowed = 0; // bits whose press did its work elsewhere (it woke the blank
                            // screen): readings see them up until they are released
    std::array<ButtonRecord, 3> presses{};   // index 0 left, 1 right, 2 middle
    std::array<ButtonRecord, 3> releases{};

    void move_to(gfx::Point p) { position = p; }
    void press(unsigned bit)
    {
        held |= bit;
        latched |= bit;
        auto& r = presses[index(bit)];
        ++r.count;
        r.last_at = position;
    }
    void release(unsigned bit)
    {
        if (!(held & bit))
            return;
        held &= ~bit;
        swallowed &= ~bit;
        auto& r = releases[index(bit)];
        ++r.count;
        r.last_at = position;
    }
    // The button bits one reading reports: held now, or pressed since the
    // last reading, and not swallowed.
    unsigned take_reading()
    {
        unsigned bits = (held | latched) & ~swallowed;
        latched = 0;
        return bits;
    }

    static int index(unsigned bit) { return bit == right_button ? 1 : bit == middle_button ? 2 : 0; }
};

// DOS key codes waiting to be read: an ordinary key is one code, an extended
// key is 0 followed by its scan code.
struct KeyQueue {
    std::deque<int> codes;

    void push_ordinary(int code) { codes.push_back(code); }
    void push_extended(int scan)
    {
        codes.push_back(0);
        codes.push_back(scan);
    }
    bool empty() const { return codes.empty(); }
    int pop()
    {
        int c = codes.front();
        codes.pop_front();
        return c;
    }
};

struct Input {
    PointerInput pointer;
    KeyQueue keys;
    // Keys typed while the text screen is shown: its terminal's, in order.
    std::vector<TerminalKey> terminal_keys;
    // The window's close button, or the end of the input script: the next
    // input service ends the program, outside the display that saw it.
    std::optional<EndRequest> end_request;
};

}  // namespace platform
