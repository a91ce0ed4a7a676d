// The text screen in the real window under Xvfb, the launcher started with
// no terminal (its standard streams a pipe and a file), so that the window
// is its only screen: a waiting entry's output and the prompt shown there,
// keys typed into the window going to the terminal (Enter, Ctrl-C, in kiosk
// use too), the window switched to full screen while the prompt waits,
// closing the window during a command or at the prompt, an overlay
// command, and a command's own window over it.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "tests/support/text_screen_snapshot.h"
#include "xvfb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using test_support::TextScreenSnapshot;
using window_test::count_lines;
using window_test::wait_until;

constexpr int text_width = 640, text_height = 400;
constexpr std::uint32_t menu_grey = 0xAAAAAA;

// The processes whose parent is `parent`.
std::vector<pid_t> children_of(pid_t parent)
{
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces and parentheses.
        const auto after_name = line.rfind(')');
        if (after_name == std::string::npos)
            continue;
        char state = 0;
        pid_t ppid = 0;
        if (std::sscanf(line.c_str() + after_name + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// The name of the program a process runs; empty when it is gone.
std::string program_of(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Whether the process still runs: it exists and has not ended (a zombie has).
bool runs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return false;
    return line[line.rfind(')') + 2] != 'Z';
}

class TextScreenWindowTest : public window_test::MenuWindowTest {
protected:
    // A menu whose entry 0 runs a shell script of this text in dir_, waiting
    // for it ("y") or in its place ("n"); its cell's centre is (118, 147).
    std::string entry_menu(const std::string& script, const std::string& wait = "y") const
    {
        test_support::write_file(dir_ / "cmd.sh", script + "\n");
        std::string menu = "7 1 15\r\n" + wait + " n Cmd," + dir_.path().string() + ",sh cmd.sh,\r\n";
        for (int i = 1; i < 29; ++i)
            menu += "n n ,,,\r\n";
        return menu + "n n DOS,Menu,,\r\n";
    }
    // The text screen as the window shows it, its top left corner at (x, y)
    // of the window: in a window of 640 x 480, below a black bar of 40 rows.
    static TextScreenSnapshot screenshot(unsigned long window, int x = 0, int y = 40)
    {
        const std::vector<std::uint32_t> pixels = window_test::window_area(window, x, y, text_width, text_height);
        if (pixels.size() != static_cast<std::size_t>(text_width) * text_height)
            return {0, 0, {}};
        return {text_width, text_height, [&](int px, int py) { return pixels[py * text_width + px] != 0; }};
    }
    // Whether the window's text screen comes to show these rows from the
    // top (the rest blank); if not, what it shows.
    static testing::AssertionResult shows(unsigned long window, const std::vector<std::string>& rows, int x = 0,
                                          int y = 40)
    {
        std::string seen;
        const bool shown = wait_until([&] {
            const TextScreenSnapshot s = screenshot(window, x, y);
            seen = s.text();
            for (int r = 0; r < 25; ++r)
                if (s.row(r) != (r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)] : ""))
                    return false;
            return true;
        });
        if (shown)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the window shows instead:\n" << seen;
    }
    // Starts the menu (with these settings, as start_menu takes them) on an
    // entry of this script and chooses it; the window, or 0.
    unsigned long choose_entry(const std::string& script,
                               const std::vector<std::pair<std::string, std::optional<std::string>>>& more = {},
                               const std::string& wait = "y")
    {
        const unsigned long window = start_menu(entry_menu(script, wait), more);
        if (window == 0 || !click(window, 118, 147)) {
            ADD_FAILURE() << "no visible window titled menu, or no click on it";
            return 0;
        }
        return window;
    }
    // Keys typed into the window, the pointer over it so that it has the focus.
    static bool type_keys(unsigned long window, const std::vector<std::string>& keys)
    {
        std::vector<std::string> args{"key", "--delay", "20"};
        args.insert(args.end(), keys.begin(), keys.end());
        return window_test::xdotool({"mousemove", "--window", std::to_string(window), "320", "240"}) &&
               window_test::xdotool(args);
    }
    // The menu back after the prompt: graphics opened a second time, its grey shown.
    bool menu_back(unsigned long window) const
    {
        return wait_until([&] { return count_lines(trace(), "mouse show") == 2; }) &&
               wait_until([&] { return window_test::window_pixel(window, 5, 5) == menu_grey; });
    }
    // A process running `program` among those the menu started and theirs,
    // once there is one.
    pid_t started(const std::string& program) const
    {
        pid_t found = 0;
        wait_until([&] {
            for (std::vector<pid_t> next{menu_}; !next.empty() && found == 0;) {
                const pid_t parent = next.back();
                next.pop_back();
                for (pid_t child : children_of(parent)) {
                    if (program_of(child) == program)
                        found = child;
                    next.push_back(child);
                }
            }
            return found != 0;
        });
        return found;
    }
};

TEST_F(TextScreenWindowTest, AWaitingEntrysListingAndThePromptShowAndEnterInTheWindowBringsTheMenuBack)
{
    fs::create_directory(dir_ / "listing");
    test_support::write_file(dir_ / "listing" / "alpha", "");
    test_support::write_file(dir_ / "listing" / "beta", "");
    const unsigned long window = choose_entry("ls listing");
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "spawn status 0") == 1; })) << trace();
    ASSERT_TRUE(shows(window, {"alpha  beta", " Enter to continue:"}));
    EXPECT_EQ(screenshot(window).cursor(), (TextScreenSnapshot::Place{2, 0}));
    for (int y : {0, 39, 440, 479})
        EXPECT_EQ(window_test::window_pixel(window, 320, y), 0u) << "the black bar at row " << y;
    EXPECT_EQ(out(), " Enter to continue:  \n") << "the launcher's output also on its own standard output";

    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
    ASSERT_TRUE(type_keys(window, {"Escape"}));
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
}

TEST_F(TextScreenWindowTest, CtrlCTypedIntoTheWindowEndsTheCommandAndTheMenuComesBackAfterEnter)
{
    const unsigned long window = choose_entry("sleep 100");
    ASSERT_NE(window, 0u);
    const pid_t sleeping = started("sleep");
    ASSERT_NE(sleeping, 0) << "the command does not run\n" << trace();

    ASSERT_TRUE(type_keys(window, {"ctrl+c"}));
    EXPECT_TRUE(wait_until([&] { return count_lines(trace(), "spawn status 130") == 1; }, 10s))
        << "ended by the interrupt\n" << trace();
    EXPECT_FALSE(runs(sleeping));
    EXPECT_TRUE(shows(window, {"^C Enter to continue:"})) << "the terminal's echo, then the prompt";
    EXPECT_EQ(wait_for_menu(0ms), -1) << "the launcher was not interrupted";

    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
}

// Closing the window during a command hangs it up; a job of it that
// ignores the hang-up (and SIGTERM) is ended with SIGKILL after a grace.
// Either way nothing of it is left when the program ends.
struct RunningCommandCase {
    const char* name;
    const char* command;
    friend void PrintTo(const RunningCommandCase& c, std::ostream* os) { *os << c.name; }
};

class ClosingTheWindowDuringACommand : public TextScreenWindowTest,
                                       public testing::WithParamInterface<RunningCommandCase> {};

TEST_P(ClosingTheWindowDuringACommand, EndsTheProgramWith69AndLeavesNothingOfTheCommandRunning)
{
    const unsigned long window = choose_entry(GetParam().command);
    ASSERT_NE(window, 0u);
    const pid_t sleeping = started("sleep");
    ASSERT_NE(sleeping, 0) << "the command does not run\n" << trace();

    window_test::request_close(window);
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
    EXPECT_FALSE(runs(sleeping)) << "the command outlives the program";
}

INSTANTIATE_TEST_SUITE_P(Commands, ClosingTheWindowDuringACommand,
                         testing::Values(RunningCommandCase{"Sleep", "sleep 100"},
                                         RunningCommandCase{"JobIgnoringTheHangUp",
                                                            "(trap '' HUP TERM; exec sleep 100) & wait"}),
                         test_support::CaseName());

TEST_F(TextScreenWindowTest, ClosingTheWindowWhileThePromptWaitsEndsTheProgramWithStatus69)
{
    const unsigned long window = choose_entry("true");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(shows(window, {" Enter to continue:"}));
    window_test::request_close(window);
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
}

TEST_F(TextScreenWindowTest, AFullScreenTerminalProgramDrawsWhereItSays)
{
    const unsigned long window = choose_entry("tput clear; tput cup 10 20; echo here");
    ASSERT_NE(window, 0u);
    std::vector<std::string> rows(10, "");
    rows.push_back(std::string(20, ' ') + "here");
    rows.push_back(" Enter to continue:");
    ASSERT_TRUE(shows(window, rows));
    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
}

TEST_F(TextScreenWindowTest, AltEnterWhileThePromptWaitsShowsTheTextScreenFullScreenAtTheGraphicsScale)
{
    const unsigned long window = choose_entry("echo done");
    ASSERT_NE(window, 0u);
    const std::vector<std::string> rows{"done", " Enter to continue:"};
    ASSERT_TRUE(shows(window, rows));

    ASSERT_TRUE(type_keys(window, {"alt+Return"}));
    ASSERT_TRUE(wait_until([&] {
        const window_test::Geometry g = window_test::window_geometry(window);
        return g.width == 1024 && g.height == 768;
    })) << "full screen on the 1024 x 768 screen";
    // At scale 1, as the menu is shown full screen with MENU_SCALE=1: centred.
    EXPECT_TRUE(shows(window, rows, (1024 - 640) / 2, (768 - 400) / 2));
    EXPECT_EQ(window_test::window_pixel(window, 100, 384), 0u) << "the bar left of it";

    ASSERT_TRUE(type_keys(window, {"alt+Return"}));
    ASSERT_TRUE(wait_until([&] {
        const window_test::Geometry g = window_test::window_geometry(window);
        return g.width == 640 && g.height == 480;
    })) << "back in its own size";
    EXPECT_TRUE(shows(window, rows));
    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
}

// A non-waiting entry keeps the window, which shows the command's terminal
// until it ends; the program then ends with its status.
TEST_F(TextScreenWindowTest, AnOverlayCommandShowsInTheWindowAndItsStatusIsTheProgramsStatus)
{
    const unsigned long window = choose_entry("echo bye; read line; exit 7", {}, "n");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(shows(window, {"bye"}));
    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_EQ(wait_for_menu(10s), 7) << trace();
}

TEST_F(TextScreenWindowTest, ACommandsOwnWindowOpensOverTheTextScreen)
{
    const unsigned long window = choose_entry("xmessage -title own -timeout 2 hello");
    ASSERT_NE(window, 0u);
    const unsigned long own = window_test::find_window("own", 10s);
    ASSERT_NE(own, 0u) << "the command's window is not shown\n" << trace() << out();
    EXPECT_EQ(window_test::find_window("menu", 0ms), window) << "the text screen stays";
    EXPECT_TRUE(window_test::stacked_above(own, window));

    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "spawn status 0") == 1; }, 10s)) << trace();
    ASSERT_TRUE(shows(window, {" Enter to continue:"}));
    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
}

// In kiosk use the keys typed while graphics is closed go to the terminal as
// they are (Enter is no click there), and the close button ends nothing.
TEST_F(TextScreenWindowTest, InKioskUseKeysGoToTheTerminalAndTheCloseButtonIsIgnored)
{
    const unsigned long window = choose_entry("read line; echo \"got $line\"", {{"MENU_KIOSK", "1"}});
    ASSERT_NE(window, 0u);
    ASSERT_NE(started("sh"), 0) << trace();
    ASSERT_TRUE(wait_until([&] { return screenshot(window).cursor() == TextScreenSnapshot::Place{0, 0}; }))
        << "the command's empty screen";

    window_test::request_close(window);
    ASSERT_TRUE(type_keys(window, {"h", "i", "Return"}));
    ASSERT_TRUE(shows(window, {"hi", "got hi", " Enter to continue:"}));

    window_test::request_close(window);
    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
    EXPECT_EQ(wait_for_menu(0ms), -1) << "the program still runs";
    ASSERT_EQ(kill(menu_, SIGTERM), 0);
    EXPECT_EQ(wait_for_menu(10s), 128 + SIGTERM);
}

// The numbers 1 to 60 and the prompt: the screen shows 38 .. 60, and 1 .. 37
// are kept above it.
std::vector<std::string> numbers_shown_from(int first)
{
    std::vector<std::string> rows;
    for (int n = first; n <= 60 && rows.size() < 25; ++n)
        rows.push_back(std::to_string(n));
    if (rows.size() < 25)
        rows.push_back(" Enter to continue:");
    return rows;
}

TEST_F(TextScreenWindowTest, ShiftPgUpAndTheWheelShowTheLinesAboveAndAnyOtherKeyTheBottom)
{
    const unsigned long window = choose_entry("seq 1 60");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(shows(window, numbers_shown_from(38)));

    ASSERT_TRUE(type_keys(window, {"shift+Prior"}));
    EXPECT_TRUE(shows(window, numbers_shown_from(14)));
    ASSERT_TRUE(window_test::xdotool({"click", "4"}));  // the wheel turned up a step
    EXPECT_TRUE(shows(window, numbers_shown_from(11)));
    ASSERT_TRUE(type_keys(window, {"shift+Next"}));
    EXPECT_TRUE(shows(window, numbers_shown_from(35)));
    ASSERT_TRUE(window_test::xdotool({"click", "5"}));
    EXPECT_TRUE(shows(window, numbers_shown_from(38)));

    ASSERT_TRUE(type_keys(window, {"shift+Prior", "x"}));
    std::vector<std::string> bottom = numbers_shown_from(38);
    bottom.push_back("x");
    EXPECT_TRUE(shows(window, bottom)) << "back at the bottom, the key typed at the prompt";
    ASSERT_TRUE(type_keys(window, {"Return"}));
    EXPECT_TRUE(menu_back(window)) << trace();
}

}  // namespace
