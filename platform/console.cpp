// getch, kbhit, delay, sound and nosound over the display and the keyboard
// queue. Without a display (unit tests) they use the queue as it is.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "platform/trace.h"

using platform::InputRequest;
using platform::runtime;

namespace {

int clamped(unsigned n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int getch()
{
    auto& rt = runtime();
    while (rt.keys.empty()) {
        if (!rt.display) {
            // No key will ever come: the same end as a script without more input.
            std::fputs("input script exhausted\n", stderr);
            std::exit(3);
        }
        rt.display->serve(InputRequest::key_read);
    }
    return rt.keys.pop();
}

int kbhit()
{
    auto& rt = runtime();
    if (rt.display)
        rt.display->serve(InputRequest::key_test);
    return rt.keys.empty() ? 0 : 1;
}

void delay(unsigned milliseconds)
{
    platform::trace("delay " + std::to_string(milliseconds));
    if (auto& display = runtime().display)
        display->sleep(clamped(milliseconds));
}

void sound(unsigned frequency)
{
    platform::trace("tone " + std::to_string(frequency));
    if (auto& display = runtime().display)
        display->tone(clamped(frequency));
}

void nosound()
{
    platform::trace("tone off");
    if (auto& display = runtime().display)
        display->tone(0);
}
