// getch, kbhit, delay, sound and nosound over the display and the keyboard
// queue. Without a display (unit tests) they use the queue as it is.
#include <climits>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"
#include "platform/settings/ending.h"
#include "platform/settings/trace.h"

using platform::InputRequest;
using platform::runtime;

namespace {

int clamped(unsigned n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int getch()
{
    auto& rt = runtime();
    while (rt.input.keys.empty()) {
        // No key will ever come: the same end as a script without more input.
        if (!rt.display)
            platform::end_program(platform::ExitStatus::script_exhausted, "input script exhausted");
        platform::take_input(InputRequest::key_read);
    }
    return rt.input.keys.pop();
}

int kbhit()
{
    platform::take_input(InputRequest::key_test);
    return runtime().input.keys.empty() || platform::kiosk_holds_keys() ? 0 : 1;
}

void delay(unsigned milliseconds)
{
    platform::trace("delay " + std::to_string(milliseconds));
    auto& rt = runtime();
    if (rt.display)
        rt.display->sleep(clamped(milliseconds));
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
