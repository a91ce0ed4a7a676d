// A SIGTERM or SIGHUP ends the program by that signal, at the menu as while
// a waiting entry's command runs; then the command's whole process group
// gets the signal first, and nothing of it is left running.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using namespace menu_test;
using test_support::has_ended;
using test_support::holds_within;

namespace {

constexpr std::chrono::seconds patience{10};

struct SignalCase {
    const char* name;
    int signal;
    const char* console = "terminal";  // MENU_CONSOLE: where the command runs
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class SignalTest : public MenuTest {
protected:
    // Entry 0 waits for a shell script in dir that starts a job in the
    // background and writes its own and the job's process ids.
    void write_a_menu_with_a_long_command() const
    {
        write_file(dir / "job.sh", "sleep 60 & echo $! > sleep.pid\necho $$ > sh.pid\nwait\n");
        write_menu(menu_dat({{0, "y", "Job", dir.path().string(), "sh job.sh"}}));
    }
    bool command_running() const
    {
        return read_file(dir / "sleep.pid").ends_with("\n") && read_file(dir / "sh.pid").ends_with("\n");
    }
    pid_t pid_in(const char* file) const { return std::stoi(read_file(dir / file)); }
};

class EndingSignalTest : public SignalTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndingSignalTest, WhileACommandRunsItReachesTheCommandsGroupAndThenEndsTheProgram)
{
    const SignalCase& c = GetParam();
    write_a_menu_with_a_long_command();
    RunningMenu program =
        start(click_entry(0) + "key esc\n", {.stdin_text = "\n", .env = {{"MENU_CONSOLE", c.console}}});
    ASSERT_TRUE(holds_within(patience, [&] { return command_running(); })) << "the command runs";
    ::kill(program.pid(), c.signal);
    RunResult r = finish(program);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_EQ(r.out, "") << "no prompt after the command";
    EXPECT_EQ(r.trace.back(), "spawn status " + std::to_string(128 + c.signal)) << r.trace_text();
    EXPECT_EQ(r.count_prefix("exit "), 0) << "ended by the signal, not through exit\n" << r.trace_text();
    for (const char* file : {"sh.pid", "sleep.pid"}) {
        pid_t pid = pid_in(file);
        EXPECT_TRUE(holds_within(patience, [pid] { return has_ended(pid); })) << file << " " << pid << " runs on";
    }
}

TEST_P(EndingSignalTest, AtTheMenuItEndsTheProgram)
{
    const SignalCase& c = GetParam();
    RunningMenu program = start("polls 1000000000000\n", {.env = {{"MENU_CONSOLE", c.console}}});
    ASSERT_TRUE(holds_within(patience, [&] { return read_file(io() / "trace").find("mouse show") != std::string::npos; }))
        << "the menu is shown";
    ::kill(program.pid(), c.signal);
    RunResult r = finish(program);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_EQ(r.count_prefix("exit "), 0) << r.trace_text();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"TerminateOnTheTextScreen", SIGTERM, "window"},
                                           SignalCase{"HangUpOnTheTextScreen", SIGHUP, "window"}),
                         CaseName());

// Started with the hang-up ignored (nohup), the program and its command
// ignore it, and the command ends as it would have.
TEST_F(SignalTest, AHangUpThatTheCallerIgnoresEndsNothing)
{
    write_file(dir / "job.sh", "echo $$ > sh.pid\nwhile [ ! -e go ]; do sleep 0.01; done\necho done\n");
    write_menu(menu_dat({{0, "y", "Job", dir.path().string(), "sh job.sh"}}));
    RunningMenu program = start(click_entry(0) + "key esc\n",
                          {.stdin_text = "\n", .binary = wrapped("trap '' HUP", false)});
    ASSERT_TRUE(holds_within(patience, [&] { return read_file(dir / "sh.pid").ends_with("\n"); }))
        << "the command runs";
    ::kill(program.pid(), SIGHUP);
    write_file(dir / "go", "");
    RunResult r = finish(program);
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, "done\n Enter to continue:  \n");
    EXPECT_TRUE(r.traced("spawn status 0")) << r.trace_text();
}

}  // namespace
