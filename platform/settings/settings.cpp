/*
 * Turns the environment into one Settings value. value_of fetches a variable, a check follows
 * where its form is limited, and the result replaces a default; the first value refused ends the
 * program through reject. Order counts where one setting moves another's default: kiosk is read
 * before the display, and the display before the poll rate and the console. In each case the
 * variable itself is applied after the derived default and wins over it.
 */
#include "platform/settings/settings.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/settings/ending.h"
#include "platform/settings/trace.h"

namespace platform {

namespace {

// The value of a setting; an empty value counts as unset.
std::optional<std::string_view> value_of(const char* name)
{
    const char* v = std::getenv(name);
    // An empty MENU_DRIVE_C thus keeps the default root "/" instead of removing the drive. The
    // view points into the environment itself, so it must be copied or parsed before the
    // environment changes.
    if (v == nullptr || *v == '\0')
        return std::nullopt;
    return std::string_view(v);
}

// Does not return, so code after a check can rely on the value. Quoting escapes line ends and
// control characters, which keeps the report on one line.
[[noreturn]] void reject(const char* name, std::string_view value, const char* accepted)
{
    end_program(ExitStatus::bad_setting,
                std::string(name) + "=" + quoted(value) + " is not " + accepted);
}

// A whole number of at least `least`, digits only: no sign, blank or junk.
long whole_number(const char* name, std::string_view value, long least, long most,
                  const char* accepted)
{
    long n = 0;
    // from_chars takes a leading minus, so -0 would pass a range that starts at 0; the digit test
    // refuses it. A number beyond a long's range comes back as an error and is refused, unlike in
    // scale_times.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    bool digits_only = value.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits_only || error != std::errc() || end != value.data() + value.size() ||
        n < least || n > most)
        reject(name, value, accepted);
    return n;
}

// MENU_SCALE's whole number. However large, it is one: the display holds
// it to what fits, so a number beyond an int's range counts as the largest int.
int scale_times(std::string_view value)
{
    constexpr const char* accepted = "a whole number of at least 1, or fit";
    bool digits_only = !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits_only)
        reject("MENU_SCALE", value, accepted);
    // With only digits left, overflow is the one error possible: 99999999999 gives the largest
    // int, while 0 and 000 reach the test below and are refused.
    int n = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<int>::max();
    if (n < 1)
        reject("MENU_SCALE", value, accepted);
    return n;
}

// 1 or 0.
bool one_or_zero(const char* name, std::string_view value)
{
    if (value != "1" && value != "0")
        reject(name, value, "one of 1, 0");
    return value == "1";
}

}  // namespace

Settings load_settings()
{
    Settings s;

    if (auto v = value_of("MENU_KIOSK"))
        s.kiosk = one_or_zero("MENU_KIOSK", *v);
    // A kiosk's screen is the whole display.
    if (s.kiosk)
        s.display = DisplayKind::fullscreen;
    // MENU_KIOSK=1 with MENU_DISPLAY=window gives a kiosk in a window.
    if (auto v = value_of("MENU_DISPLAY")) {
        if (*v == "window")
            s.display = DisplayKind::window;
        else if (*v == "fullscreen")
            s.display = DisplayKind::fullscreen;
        else if (*v == "headless")
            s.display = DisplayKind::headless;
        else
            reject("MENU_DISPLAY", *v, "one of window, fullscreen, headless");
    }
    if (auto v = value_of("MENU_SCRIPT"))
        s.script = *v;
    if (auto v = value_of("MENU_TRACE"))
        s.trace = *v;
    if (auto v = value_of("MENU_ADAPTER"))
        s.adapter = *v;
    if (auto v = value_of("MENU_MOUSE"))
        s.mouse = one_or_zero("MENU_MOUSE", *v);
    if (auto v = value_of("MENU_MESSAGE_BOX"))
        s.message_box = one_or_zero("MENU_MESSAGE_BOX", *v);
    if (auto v = value_of("MENU_SHELL"))
        s.shell = *v;

    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // The letter's distance from A is the index: MENU_DRIVE_C fills element 2.
        std::string name = std::string("MENU_DRIVE_") + letter;
        if (auto v = value_of(name.c_str()))
            s.drive_roots[static_cast<std::size_t>(letter - 'A')] = *v;
    }

    if (s.display == DisplayKind::headless)
        s.poll_rate = 0;
    // Read after the headless reset, so MENU_POLL_RATE=100 paces a headless run too.
    if (auto v = value_of("MENU_POLL_RATE"))
        s.poll_rate = whole_number("MENU_POLL_RATE", *v, 0, std::numeric_limits<long>::max(),
                                   "a whole number of polls per second (0 or more)");
    if (auto v = value_of("MENU_SCALE")) {
        // Each branch leaves the other member at its default, so fit and a nonzero times never
        // come together from here.
        if (*v == "fit")
            s.scale.fit = true;
        else
            s.scale.times = scale_times(*v);
    }
    if (auto v = value_of("MENU_FAR_HEAP"))
        s.far_heap = whole_number("MENU_FAR_HEAP", *v, 0, std::numeric_limits<long>::max(),
                                  "a whole number of bytes (0 or more)");

    // Started with no terminal (from a desktop icon, a kiosk session), the
    // display is the only screen the user has.
    if (s.display != DisplayKind::headless && (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0))
        s.console = ConsoleKind::window;
    if (auto v = value_of("MENU_CONSOLE")) {
        if (*v == "terminal")
            s.console = ConsoleKind::terminal;
        else if (*v == "window")
            s.console = ConsoleKind::window;
        else
            reject("MENU_CONSOLE", *v, "one of terminal, window");
    }
    return s;
}

}  // namespace platform
