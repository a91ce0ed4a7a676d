// The host settings from the environment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings.h"
#include "tests/support/scratch.h"

namespace {

using platform::ConsoleKind;
using platform::DisplayKind;
using platform::Settings;

// Checks how load_settings turns MENU_ environment variables into a Settings value: the defaults,
// the values accepted, the refusal of others and the choice of console. The fixture first unsets
// the variables named here, and load_with then sets a few for the length of a single load. Refused
// values end the process, so they are tried in a child process. The last test also swaps standard
// input and output, because the console chosen depends on what they are connected to.
std::vector<std::string> setting_names()
{
    // A setting missing from this list would keep the value of the developer's own environment
    // during the tests, and could change their results.
    std::vector<std::string> names = {"MENU_DISPLAY", "MENU_SCRIPT",    "MENU_TRACE",
                                      "MENU_ADAPTER", "MENU_MOUSE",     "MENU_SHELL",
                                      "MENU_SCALE",   "MENU_POLL_RATE", "MENU_FAR_HEAP",
                                      "MENU_KIOSK",   "MENU_CONSOLE"};
    // One name for each drive letter, MENU_DRIVE_A to MENU_DRIVE_Z.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names.push_back(std::string("MENU_DRIVE_") + letter);
    return names;
}

// Every setting unset for the test; the environment found is put back afterwards.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty optional asks for the variable to be unset, which differs from setting it to an
        // empty string.
        for (const auto& name : setting_names())
            unset_.emplace_back(name, std::nullopt);
    }
    void TearDown() override { unset_.clear(); }

    // Loads the settings with these variables added to the cleared environment. They last only for
    // the call, so one case in a loop does not reach the next.
    static Settings load_with(const std::vector<std::pair<std::string, std::string>>& values)
    {
        std::vector<test_support::ScopedEnv> set;
        for (const auto& [name, value] : values)
            set.emplace_back(name, value);
        // The result is built before the local guards are destroyed, so the variables are still
        // set while the settings are read.
        return platform::load_settings();
    }

private:
    std::vector<test_support::ScopedEnv> unset_;
};

TEST_F(SettingsTest, NothingSetGivesTheDefaults)
{
    Settings s = platform::load_settings();
    EXPECT_EQ(s.display, DisplayKind::window);
    EXPECT_EQ(s.script, "");
    EXPECT_EQ(s.trace, "");
    EXPECT_EQ(s.adapter, "vga");
    EXPECT_TRUE(s.mouse);
    EXPECT_EQ(s.shell, "/bin/sh");
    // Drives are indexed from A as 0, so index 2 is C, the only one with a root by default.
    for (int d = 0; d < 26; ++d)
        EXPECT_EQ(s.drive_roots[d], d == 2 ? "/" : "") << "drive " << char('A' + d);
    EXPECT_EQ(s.poll_rate, 21700);
    EXPECT_FALSE(s.scale.fit);
    // With fit off, 0 times means that no scale was asked for; 0 cannot be given as a value, as
    // the refused cases show.
    EXPECT_EQ(s.scale.times, 0);
    // -1 marks the size as not given, because 0 is a size that may be asked for.
    EXPECT_EQ(s.far_heap, -1);
    EXPECT_FALSE(s.kiosk);
}

// The variables to set and a function that checks only the fields they bear on.
struct GoodCase {
    std::vector<std::pair<std::string, std::string>> values;
    std::function<void(const Settings&)> check;
};

TEST_F(SettingsTest, ValuesOfTheirFormAreTaken)
{
    const GoodCase cases[] = {
        {{{"MENU_DISPLAY", "window"}}, [](auto& s) { EXPECT_EQ(s.display, DisplayKind::window); }},
        {{{"MENU_DISPLAY", "fullscreen"}},
         [](auto& s) {
             EXPECT_EQ(s.display, DisplayKind::fullscreen);
             EXPECT_EQ(s.poll_rate, 21700);
         }},
        {{{"MENU_DISPLAY", "headless"}},
         [](auto& s) {
             EXPECT_EQ(s.display, DisplayKind::headless);
             // The default poll rate depends on the display: 0 when headless, 21700 otherwise. A
             // rate given explicitly wins, as the next case shows with 500.
             EXPECT_EQ(s.poll_rate, 0);
         }},
        {{{"MENU_DISPLAY", "headless"}, {"MENU_POLL_RATE", "500"}},
         [](auto& s) { EXPECT_EQ(s.poll_rate, 500); }},
        {{{"MENU_POLL_RATE", "0"}}, [](auto& s) { EXPECT_EQ(s.poll_rate, 0); }},
        {{{"MENU_SCRIPT", "/tmp/steps"}}, [](auto& s) { EXPECT_EQ(s.script, "/tmp/steps"); }},
        {{{"MENU_TRACE", "t.txt"}}, [](auto& s) { EXPECT_EQ(s.trace, "t.txt"); }},
        {{{"MENU_ADAPTER", "ega"}}, [](auto& s) { EXPECT_EQ(s.adapter, "ega"); }},
        {{{"MENU_ADAPTER", "hercules"}}, [](auto& s) { EXPECT_EQ(s.adapter, "hercules"); }},
        {{{"MENU_MOUSE", "0"}}, [](auto& s) { EXPECT_FALSE(s.mouse); }},
        {{{"MENU_MOUSE", "1"}}, [](auto& s) { EXPECT_TRUE(s.mouse); }},
        {{{"MENU_SHELL", "/bin/bash"}}, [](auto& s) { EXPECT_EQ(s.shell, "/bin/bash"); }},
        {{{"MENU_SHELL", ""}}, [](auto& s) { EXPECT_EQ(s.shell, "/bin/sh"); }},
        {{{"MENU_DRIVE_D", "/srv/d"}, {"MENU_DRIVE_C", "/srv/c"}},
         [](auto& s) {
             EXPECT_EQ(s.drive_roots[3], "/srv/d");
             EXPECT_EQ(s.drive_roots[2], "/srv/c");
             // Drives that were not named keep their default.
             EXPECT_EQ(s.drive_roots[0], "");
         }},
        {{{"MENU_DRIVE_C", ""}}, [](auto& s) { EXPECT_EQ(s.drive_roots[2], "/"); }},
        {{{"MENU_DRIVE_Z", "rel"}}, [](auto& s) { EXPECT_EQ(s.drive_roots[25], "rel"); }},
        {{{"MENU_SCALE", "1"}}, [](auto& s) { EXPECT_EQ(s.scale.times, 1); }},
        {{{"MENU_SCALE", "3"}}, [](auto& s) { EXPECT_EQ(s.scale.times, 3); }},
        {{{"MENU_SCALE", "007"}}, [](auto& s) { EXPECT_EQ(s.scale.times, 7); }},
        // Held to what fits when the window opens: however large, no overflow.
        {{{"MENU_SCALE", "2147483647"}}, [](auto& s) { EXPECT_EQ(s.scale.times, 2147483647); }},
        {{{"MENU_SCALE", "3000000000"}}, [](auto& s) { EXPECT_EQ(s.scale.times, 2147483647); }},
        {{{"MENU_SCALE", "99999999999999999999999"}}, [](auto& s) { EXPECT_EQ(s.scale.times, 2147483647); }},
        {{{"MENU_SCALE", "fit"}},
         [](auto& s) {
             EXPECT_TRUE(s.scale.fit);
             // The word sets the flag alone and leaves the number at 0.
             EXPECT_EQ(s.scale.times, 0);
         }},
        {{{"MENU_FAR_HEAP", "0"}}, [](auto& s) { EXPECT_EQ(s.far_heap, 0); }},
        {{{"MENU_FAR_HEAP", "4096"}}, [](auto& s) { EXPECT_EQ(s.far_heap, 4096); }},
        {{{"MENU_KIOSK", "0"}},
         [](auto& s) {
             EXPECT_FALSE(s.kiosk);
             EXPECT_EQ(s.display, DisplayKind::window);
         }},
        // A kiosk shows the whole display, unless told otherwise.
        {{{"MENU_KIOSK", "1"}},
         [](auto& s) {
             EXPECT_TRUE(s.kiosk);
             EXPECT_EQ(s.display, DisplayKind::fullscreen);
             EXPECT_EQ(s.poll_rate, 21700);
         }},
        {{{"MENU_KIOSK", "1"}, {"MENU_DISPLAY", "window"}},
         [](auto& s) { EXPECT_EQ(s.display, DisplayKind::window); }},
        {{{"MENU_KIOSK", "1"}, {"MENU_DISPLAY", "headless"}},
         [](auto& s) {
             // A display given by name wins over the kiosk's full screen, and the poll rate
             // follows the display finally chosen, so it is 0 here.
             EXPECT_TRUE(s.kiosk);
             EXPECT_EQ(s.display, DisplayKind::headless);
             EXPECT_EQ(s.poll_rate, 0);
         }},
        {{{"MENU_KIOSK", ""}}, [](auto& s) { EXPECT_FALSE(s.kiosk); }},
        {{{"MENU_CONSOLE", "terminal"}}, [](auto& s) { EXPECT_EQ(s.console, ConsoleKind::terminal); }},
        {{{"MENU_CONSOLE", "window"}}, [](auto& s) { EXPECT_EQ(s.console, ConsoleKind::window); }},
        {{{"MENU_CONSOLE", "window"}, {"MENU_DISPLAY", "headless"}},
         [](auto& s) { EXPECT_EQ(s.console, ConsoleKind::window); }},
    };
    for (const auto& c : cases) {
        std::string given;
        for (const auto& [name, value] : c.values)
            given += name + "=\"" + value + "\" ";
        // The checks sit in lambdas, so a failure by itself would not say which variables were
        // set; this adds them, for example MENU_KIOSK="1" MENU_DISPLAY="window".
        SCOPED_TRACE(given);
        c.check(load_with(c.values));
    }
}

// A regular expression that matches text literally (ERE special characters bracketed).
std::string literally(const std::string& text)
{
    std::string re;
    for (char c : text) {
        // A special character alone in brackets stands for itself: 1.5 becomes 1[.]5, and +2
        // becomes [+]2.
        if (std::string_view(".[()*+?{}|$").find(c) != std::string_view::npos)
            re += std::string("[") + c + "]";
        else
            re += c;
    }
    return re;
}

// The last field is the end of the message, after "is not".
struct BadCase {
    const char* name;
    const char* value;
    const char* accepted;
};

TEST_F(SettingsTest, AValueNotOfItsFormEndsWithStatus2NamingIt)
{
    // Values must match to the letter: capitals and spaces before or after are refused. MENU_MOUSE
    // takes just the two words 1 and 0, so 01 fails, while 007 is a good MENU_SCALE. A number too
    // large is refused for MENU_POLL_RATE, but MENU_SCALE brings it down to the largest int.
    const BadCase cases[] = {
        {"MENU_DISPLAY", "tv", "one of window, fullscreen, headless"},
        {"MENU_DISPLAY", "Window", "one of window, fullscreen, headless"},
        {"MENU_DISPLAY", "headless ", "one of window, fullscreen, headless"},
        {"MENU_MOUSE", "yes", "one of 1, 0"},
        {"MENU_MOUSE", "2", "one of 1, 0"},
        {"MENU_MOUSE", "01", "one of 1, 0"},
        {"MENU_KIOSK", "yes", "one of 1, 0"},
        {"MENU_KIOSK", "true", "one of 1, 0"},
        {"MENU_KIOSK", " 1", "one of 1, 0"},
        {"MENU_SCALE", "0", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "000", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "-2", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "+2", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "2x", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", " 2", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "1.5", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "Fit", "a whole number of at least 1, or fit"},
        {"MENU_SCALE", "fit ", "a whole number of at least 1, or fit"},
        {"MENU_POLL_RATE", "-1", "a whole number of polls per second (0 or more)"},
        {"MENU_POLL_RATE", "fast", "a whole number of polls per second (0 or more)"},
        {"MENU_POLL_RATE", "99999999999999999999", "a whole number of polls per second (0 or more)"},
        {"MENU_FAR_HEAP", "-1", "a whole number of bytes (0 or more)"},
        {"MENU_FAR_HEAP", "64k", "a whole number of bytes (0 or more)"},
        {"MENU_CONSOLE", "bogus", "one of terminal, window"},
        {"MENU_CONSOLE", "Window", "one of terminal, window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=\"" + c.value + "\"");
        std::string message =
            std::string("menu: ") + c.name + "=\"" + c.value + "\" is not " + c.accepted + "\n";
        // The load runs in a child process, whose exit leaves the test program running. The
        // pattern is matched against the child's standard error, and its two anchors ask for the
        // whole message and nothing around it.
        EXPECT_EXIT(load_with({{c.name, c.value}}), testing::ExitedWithCode(2),
                    "^" + literally(message) + "$");
    }
}

TEST_F(SettingsTest, AControlCharacterInABadValueIsShownEscaped)
{
    // The value is a 1 and a real line break. Four backslashes in the source are two in the
    // pattern, which match one in the message, so a backslash and an n are expected instead of the
    // break.
    EXPECT_EXIT(load_with({{"MENU_MOUSE", "1\n"}}), testing::ExitedWithCode(2),
                "MENU_MOUSE=\"1\\\\n\" is not one of 1, 0");
}

// Standard input and output on these descriptors while it lives.
class StandardStreamsOn {
public:
    StandardStreamsOn(int in, int out)
    {
        // Text still in the buffer belongs to the old output and has to leave before the
        // descriptor changes. The old streams are already saved by now, since the members are
        // initialised before this body runs.
        std::fflush(stdout);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
    }
    // Puts the saved streams back and closes the copies. The descriptors passed in stay open and
    // belong to the caller.
    ~StandardStreamsOn()
    {
        ::dup2(in_, STDIN_FILENO);
        ::dup2(out_, STDOUT_FILENO);
        ::close(in_);
        ::close(out_);
    }
    // A copy would restore the streams and close the same saved descriptors a second time.
    StandardStreamsOn(const StandardStreamsOn&) = delete;
    StandardStreamsOn& operator=(const StandardStreamsOn&) = delete;

private:
    // Duplicates of the streams as found, which keep them open while descriptors 0 and 1 point
    // elsewhere.
    int in_ = ::dup(STDIN_FILENO);
    int out_ = ::dup(STDOUT_FILENO);
};

struct StreamsCase {
    const char* name;
    bool in_terminal, out_terminal;
    const char* display;
    ConsoleKind console;
};

TEST_F(SettingsTest, TheTextScreenIsTheTerminalWhenBothStreamsAreTerminalsOrHeadless)
{
    // Opens a pseudo-terminal, so that the test has a real terminal even when run without one.
    // O_NOCTTY keeps it from becoming the controlling terminal of the process.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // Access has to be granted and the pair unlocked before the other side can be opened.
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int program_side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    int pipe_ends[2];
    ASSERT_GE(program_side, 0);
    ASSERT_EQ(::pipe(pipe_ends), 0);
    // Both streams must be terminals for the terminal to be chosen, and one pipe is enough for the
    // window. Headless gives the terminal whatever the streams are. MENU_CONSOLE is unset by the
    // fixture, so it does not decide here.
    const StreamsCase cases[] = {
        {"both terminals", true, true, "window", ConsoleKind::terminal},
        {"input from a pipe", false, true, "window", ConsoleKind::window},
        {"output to a pipe", true, false, "fullscreen", ConsoleKind::window},
        {"neither", false, false, "window", ConsoleKind::window},
        {"neither, headless", false, false, "headless", ConsoleKind::terminal},
    };
    for (const StreamsCase& c : cases) {
        ConsoleKind console;
        {
            // The pipe's read end serves as input and its write end as output.
            StandardStreamsOn streams(c.in_terminal ? program_side : pipe_ends[0],
                                      c.out_terminal ? program_side : pipe_ends[1]);
            console = load_with({{"MENU_DISPLAY", c.display}}).console;
        }
        // Checked after the inner block has ended, so that a failure is printed on the real output
        // and not into the pipe or the pseudo-terminal.
        EXPECT_EQ(console, c.console) << c.name;
    }
    for (int fd : {terminal, program_side, pipe_ends[0], pipe_ends[1]})
        ::close(fd);
}

}  // namespace
