// A SIGTERM or SIGHUP ends the program by that signal, at the menu as while
// a waiting entry's command runs; then the command's whole process group
// gets the signal first, and nothing of it is left running: what ignores
// the signal is ended after a grace, what left the command's session on
// purpose is left alone.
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
    void write_a_menu_with_a_long_command(const std::string& job = "sleep 60") const
    {
        write_file(dir / "job.sh", job + " & echo $! > sleep.pid\necho $$ > sh.pid\nwait\n");
        write_menu(menu_dat({{0, "y", "Job", dir.path().string(), "sh job.sh"}}));
    }
    bool command_running() const
    {
        return read_file(dir / "sleep.pid").ends_with("\n") && read_file(dir / "sh.pid").ends_with("\n");
    }
    pid_t pid_in(const char* file) const { return std::stoi(read_file(dir / file)); }
    // Whether the process that the file names has come to run the program.
    bool runs_program(const char* file, const std::string& program) const
    {
        return read_file(fs::path("/proc") / std::to_string(pid_in(file)) / "comm") == program + "\n";
    }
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

// The command's background job ignores both signals (and so its sleep,
// which inherits that): it is ended with SIGKILL after the grace, before the
// program ends.
TEST_P(EndingSignalTest, WhatIgnoresItIsEndedBeforeTheProgramEnds)
{
    const SignalCase& c = GetParam();
    write_a_menu_with_a_long_command("(trap '' HUP TERM; exec sleep 60)");
    RunningMenu program =
        start(click_entry(0) + "key esc\n", {.stdin_text = "\n", .env = {{"MENU_CONSOLE", c.console}}});
    ASSERT_TRUE(holds_within(patience, [&] { return command_running(); })) << "the command runs";
    ::kill(program.pid(), c.signal);
    RunResult r = finish(program);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    for (const char* file : {"sh.pid", "sleep.pid"})
        EXPECT_TRUE(has_ended(pid_in(file))) << file << " " << pid_in(file) << " outlives the program";
}

// A job that leaves the command's session (setsid, as a daemon starts) is
// not the command's to end.
TEST_P(EndingSignalTest, AJobInASessionOfItsOwnIsLeftAlone)
{
    const SignalCase& c = GetParam();
    write_a_menu_with_a_long_command("setsid sleep 60 </dev/null >/dev/null 2>&1");
    RunningMenu program =
        start(click_entry(0) + "key esc\n", {.stdin_text = "\n", .env = {{"MENU_CONSOLE", c.console}}});
    ASSERT_TRUE(holds_within(patience, [&] { return command_running() && runs_program("sleep.pid", "sleep"); }))
        << "the command runs, its job in a session of its own";
    ::kill(program.pid(), c.signal);
    RunResult r = finish(program);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    const pid_t daemon = pid_in("sleep.pid");
    EXPECT_FALSE(has_ended(daemon)) << "the job of its own session was ended";
    ::kill(daemon, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"TerminateOnTheTextScreen", SIGTERM, "window"},
                                           SignalCase{"HangUpOnTheTextScreen", SIGHUP, "window"}),
                         CaseName());

// On the text screen the command's own trap sees the signal that the
// program got; the hang-up comes only when the terminal closes, after the
// command has ended. What the trap writes meanwhile (more than the
// terminal holds) is read, so it gets to its end.
TEST_F(SignalTest, OnTheTextScreenTheCommandGetsTheSignalItself)
{
    write_file(dir / "job.sh",
               "trap 'head -c 100000 /dev/zero | tr \"\\000\" x; echo TERM >> traps; exit 3' TERM\n"
               "trap 'echo HUP >> traps; exit 4' HUP\n"
               "sleep 60 & echo $! > sleep.pid\necho $$ > sh.pid\nwait\n");
    write_menu(menu_dat({{0, "y", "Job", dir.path().string(), "sh job.sh"}}));
    RunningMenu program = start(click_entry(0) + "key esc\n", {.env = {{"MENU_CONSOLE", "window"}}});
    ASSERT_TRUE(holds_within(patience, [&] { return command_running(); })) << "the command runs";
    ::kill(program.pid(), SIGTERM);
    RunResult r = finish(program);
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    EXPECT_EQ(read_file(dir / "traps"), "TERM\n");
}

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
