// Starting programs: the command interpreter as the host shell, waiting
// (as a shell runs a foreground job) and overlaying; what commands inherit.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <string>
#include <unistd.h>

#include "trace_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"
#include "tests/support/fake_display.h"
#include "tests/support/fresh_runtime.h"
#include "tests/support/process.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;

// The signals whose handling the tests rely on: a test runner started in
// the background (or with a trap) may have left them ignored, and children
// would inherit that.
constexpr int host_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

class SpawnTest : public testing::Test {
protected:
    // The default settings: the shell /bin/sh, drive C at /.
    void SetUp() override
    {
        for (std::size_t i = 0; i < std::size(host_signals); ++i)
            host_handling_[i] = std::signal(host_signals[i], SIG_DFL);
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(host_signals); ++i)
            std::signal(host_signals[i], host_handling_[i]);
    }

    // Runs the command through the interpreter, waiting.
    static int run(const char* command)
    {
        return spawnl(P_WAIT, "c:\\command.com", "command.com", "/c", command, nullptr);
    }

    ScratchDir dir;
    test_support::FreshRuntime fresh;

private:
    void (*host_handling_[std::size(host_signals)])(int) = {};
};

TEST_F(SpawnTest, WaitingGivesTheChildsExitStatus)
{
    struct Case {
        const char* command;
        int status;
    };
    const Case cases[] = {
        {"exit 7", 7}, {"exit 0", 0}, {"exit 255", 255}, {"", 0}, {"false", 1},
        {"kill -9 $$", 128 + SIGKILL}, {"kill -TERM $$", 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command), c.status);
    }
}

// Only the chdir just before decides: a failed one refuses the next start
// alone, and one that succeeds after it lets the command start.
TEST_F(SpawnTest, ACommandIsNotStartedAfterTheDirectoryCouldNotBeMadeCurrent)
{
    std::string ran = dir / "ran";
    std::string command = "echo x >>" + ran;
    trace_test::TraceCapture trace;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dos::chdir((dir / "missing").c_str()), -1);
    EXPECT_EQ(run(command.c_str()), 1);
    EXPECT_EQ(dos::chdir((dir / "missing").c_str()), -1);
    EXPECT_EQ(spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c", command.c_str(), nullptr), 1)
        << "nothing to take the process over: the caller goes on";
    const std::string refused =
        "menu: cannot change to the directory \"" + (dir / "missing").string() + "\": No such file or directory\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refused + refused);
    EXPECT_FALSE(std::filesystem::exists(ran)) << "nothing started";

    EXPECT_EQ(dos::chdir((dir / "missing").c_str()), -1);
    const std::filesystem::path here = std::filesystem::current_path();
    EXPECT_EQ(dos::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(run(command.c_str()), 0);
    std::filesystem::current_path(here);
    EXPECT_EQ(read_file(ran), "x\n");
    EXPECT_EQ(trace.text().find("spawn overlay"), std::string::npos) << trace.text();
}

TEST_F(SpawnTest, TheInterpreterIsTheShellWithDashCAndTheCommandAsOneArgument)
{
    std::string out = dir / "args";
    std::string command = "printf '%s|%s|%s' \"$0\" \"$#\" 'a  b' > " + out;
    trace_test::TraceCapture trace;
    EXPECT_EQ(run(command.c_str()), 0);
    EXPECT_EQ(read_file(out), "/bin/sh|0|a  b");
    EXPECT_EQ(trace.text(), "spawn wait \"/bin/sh\" \"-c\" " + platform::quoted(command) +
                                "\nspawn status 0\n");
}

TEST_F(SpawnTest, TheInterpreterIsKnownByItsFileNameInAnyCase)
{
    for (const char* path : {"c:\\command.com", "C:\\DOS\\COMMAND.COM", "command.com",
                             "a:Command.Com", "/x/command.com"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(spawnl(P_WAIT, path, "command.com", "/C", "exit 6", nullptr), 6);
    }
    errno = 0;
    EXPECT_EQ(spawnl(P_WAIT, "c:\\xcommand.com", "command.com", "/c", "exit 6", nullptr), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(SpawnTest, AnyOtherProgramIsTranslatedAndStartedAsItIs)
{
    for (const char* path : {"C:\\bin\\sh", "c:/bin/sh", "\\bin\\sh", "/bin/sh"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(spawnl(P_WAIT, path, "sh", "-c", "exit $#", "x", "y", nullptr), 1);
    }
}

TEST_F(SpawnTest, AShellThatCannotStartFailsWithItsReason)
{
    platform::runtime().settings.shell = "/nonexistent";
    trace_test::TraceCapture trace;
    for (int mode : {P_WAIT, P_OVERLAY}) {
        SCOPED_TRACE(mode);
        errno = 0;
        EXPECT_EQ(spawnl(mode, "c:\\command.com", "command.com", "/c", "exit 1", nullptr), -1);
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_EQ(trace.text(),
              "spawn wait \"/nonexistent\" \"-c\" \"exit 1\"\n"
              "spawn failed \"No such file or directory\"\n"
              "spawn overlay \"/nonexistent\" \"-c\" \"exit 1\"\n"
              "spawn failed \"No such file or directory\"\n");
}

TEST_F(SpawnTest, AShellNamedWithoutADirectoryIsFoundAlongPath)
{
    std::string out = dir / "shell";
    platform::runtime().settings.shell = "sh";
    EXPECT_EQ(run(("printf %s \"$0\" > " + out).c_str()), 0);
    std::string found = read_file(out);
    ASSERT_GT(found.size(), 3u) << "the shell started as " << found;
    EXPECT_EQ(found.front(), '/') << "the shell started as " << found;
    EXPECT_EQ(found.substr(found.size() - 3), "/sh") << found;

    platform::runtime().settings.shell = "no-such-shell-anywhere";
    errno = 0;
    EXPECT_EQ(run("exit 0"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(SpawnTest, AnUnknownModeStartsNothing)
{
    errno = 0;
    EXPECT_EQ(spawnl(1, "c:\\command.com", "command.com", "/c", "exit 1", nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(SpawnTest, TheChildRunsInTheCurrentDirectoryWithTheEnvironment)
{
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    {
        test_support::ScopedEnv variable("MENU_SPAWN_TEST", "seen");
        EXPECT_EQ(run("pwd > where; printf %s \"$MENU_SPAWN_TEST\" > env"), 0);
    }
    EXPECT_EQ(read_file(dir / "where"), dir.path().string() + "\n");
    EXPECT_EQ(read_file(dir / "env"), "seen");
}

TEST_F(SpawnTest, OutputWrittenBeforeTheChildComesFirst)
{
    std::string out = dir / "out";
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr)
                std::_Exit(1);
            std::fputs("launcher ", stdout);  // still in the stream's buffer
            run("printf child");
            std::fputs(" again", stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(out), "launcher child again");
}

// Whether a waited-for child can write "reached" to the descriptor.
bool reaches_a_child(int fd)
{
    std::string command = "(echo reached >&" + std::to_string(fd) + ") 2>/dev/null";
    return spawnl(P_WAIT, "c:\\command.com", "command.com", "/c", command.c_str(), nullptr) == 0;
}

TEST_F(SpawnTest, ADescriptorOpenWhenTheRuntimeStartedReachesTheChildAsItIs)
{
    std::string file = dir / "given";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GT(fd, 2);
    platform::runtime().reset();  // as start-up finds it
    EXPECT_TRUE(reaches_a_child(fd));
    EXPECT_EQ(read_file(file), "reached\n");
    EXPECT_FALSE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "the launcher's own stays as it was";
    ::close(fd);
}

// The platform's own descriptors, such as a library's connection opened
// without close-on-exec, reach no child in either mode: also one that takes
// the number of a standard stream that the process was started without.
TEST_F(SpawnTest, ADescriptorOpenedAfterTheRuntimeStartedReachesNoChild)
{
    std::string file = dir / "own";
    EXPECT_EXIT(
        {
            ::close(0);
            platform::runtime().reset();
            int on_zero = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            int beyond = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (on_zero != 0 || beyond <= 2)
                std::_Exit(10);
            if (reaches_a_child(0) || reaches_a_child(beyond))
                std::_Exit(11);
            std::string overlay = "(echo reached >&" + std::to_string(beyond) + ") 2>/dev/null && exit 12; exit 0";
            spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c", overlay.c_str(), nullptr);
            std::_Exit(13);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(file), "");
}

// The signals that the status of a process reports as ignored.
unsigned long long ignored_signals(const std::string& status)
{
    std::istringstream in(status);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("SigIgn:"))
            return std::stoull(line.substr(7), nullptr, 16);
    ADD_FAILURE() << "no SigIgn in " << status;
    return 0;
}

bool ignores(unsigned long long mask, int signal) { return mask & (1ull << (signal - 1)); }

TEST_F(SpawnTest, TheChildGetsTheSignalsThatOnlyTheLauncherIgnores)
{
    auto old = std::signal(SIGXFSZ, SIG_IGN);
    std::string out = dir / "status";
    EXPECT_EQ(run(("cat /proc/self/status > " + out).c_str()), 0);
    std::signal(SIGXFSZ, old);
    unsigned long long mask = ignored_signals(read_file(out));
    for (int signal : {SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_FALSE(ignores(mask, signal));
    }
}

// As nohup leaves the hang-up ignored for every command it starts.
TEST_F(SpawnTest, ASignalThatTheLaunchersCallerIgnoresStaysIgnoredInTheChild)
{
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::string out = dir / "status";
    EXPECT_EQ(run(("cat /proc/self/status > " + out).c_str()), 0);
    unsigned long long mask = ignored_signals(read_file(out));
    EXPECT_TRUE(ignores(mask, SIGINT));
    EXPECT_TRUE(ignores(mask, SIGHUP));
    EXPECT_FALSE(ignores(mask, SIGQUIT));
    EXPECT_FALSE(ignores(mask, SIGTERM));
    EXPECT_EQ(run("kill -HUP $PPID; exit 3"), 3) << "the launcher goes on";
}

TEST_F(SpawnTest, WaitingLeavesTheLaunchersSignalHandlingAsItWas)
{
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) {
        SCOPED_TRACE(signal);
        struct sigaction before {}, after {};
        ::sigaction(signal, nullptr, &before);
        EXPECT_EQ(run("exit 0"), 0);
        ::sigaction(signal, nullptr, &after);
        EXPECT_EQ(before.sa_handler, after.sa_handler);
    }
}

// Field 5 of a process's stat is its process group.
TEST_F(SpawnTest, TheChildRunsInAProcessGroupOfItsOwn)
{
    EXPECT_EQ(run("[ \"$(cut -d' ' -f5 /proc/$$/stat)\" = $$ ]"), 0);
}

// The command and its background job both end, the trace says how the
// command ended, and then the launcher ends by the same signal.
TEST_F(SpawnTest, ATerminationWhileWaitingReachesTheCommandsGroupThenEndsTheLauncher)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        trace_test::TraceCapture trace;
        std::string name = signal == SIGTERM ? "TERM" : "HUP";
        std::string command = "sleep 30 & echo $! > " + (dir / "sleep.pid").string() + "; echo $$ > " +
                              (dir / "sh.pid").string() + "; kill -" + name + " $PPID; wait";
        EXPECT_EXIT(run(command.c_str()), testing::KilledBySignal(signal), "");
        EXPECT_EQ(trace.lines().back(), "spawn status " + std::to_string(128 + signal));
        for (const char* pid_file : {"sh.pid", "sleep.pid"}) {
            pid_t pid = std::stoi(read_file(dir / pid_file));
            EXPECT_TRUE(test_support::holds_within(std::chrono::seconds(10),
                                                   [pid] { return test_support::has_ended(pid); }))
                << pid_file << " " << pid << " is still running";
        }
    }
}

// For a death test's child: a session of its own, whose controlling
// terminal is a new pseudo-terminal with this process's group in its
// foreground. The terminal's other side stays open while the process lives,
// which ends after 20 seconds at the latest.
int start_a_session_on_a_terminal()
{
    ::alarm(20);  // a launcher that waits for ever fails the test
    int other_side = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (::setsid() < 0 || other_side < 0 || ::grantpt(other_side) != 0 || ::unlockpt(other_side) != 0)
        std::_Exit(20);
    // The first terminal that a session's leader opens becomes the session's.
    int terminal = ::open(::ptsname(other_side), O_RDWR);
    if (terminal < 0)
        std::_Exit(21);
    return terminal;
}

// Puts this process in a group of its own in the terminal's foreground, as
// a shell starts a job.
void become_a_foreground_job(int terminal)
{
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
    if (::setpgid(0, 0) != 0 || ::tcsetpgrp(terminal, ::getpgrp()) != 0)
        std::_Exit(22);
    ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
}

// Field 8 of a process's stat is its terminal's foreground group.
const char* const has_the_terminal = "[ \"$(cut -d' ' -f8 /proc/$$/stat)\" = $$ ]";

TEST_F(SpawnTest, TheCommandHasTheTerminalWhileItRunsAndTheLauncherAfterwards)
{
    EXPECT_EXIT(
        {
            int terminal = start_a_session_on_a_terminal();
            if (run(has_the_terminal) != 0)
                std::_Exit(1);
            std::_Exit(::tcgetpgrp(terminal) == ::getpgrp() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SpawnTest, ALauncherInTheBackgroundLeavesTheTerminalWhereItIs)
{
    EXPECT_EXIT(
        {
            int terminal = start_a_session_on_a_terminal();
            pid_t foreground = ::fork();
            if (foreground == 0) {
                ::pause();
                std::_Exit(0);
            }
            ::setpgid(foreground, foreground);
            ::tcsetpgrp(terminal, foreground);
            int command_had_it = run(has_the_terminal);
            pid_t after = ::tcgetpgrp(terminal);
            ::kill(foreground, SIGKILL);
            std::_Exit(command_had_it != 0 && after == foreground ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Ctrl-Z at the terminal stops the command: the launcher stops with it, so
// that the shell that started the launcher sees its job stopped, and when
// the shell continues the launcher in the foreground, the command goes on
// with the terminal.
TEST_F(SpawnTest, ACommandStoppedByTheTerminalStopsTheLauncherUntilBothGoOn)
{
    EXPECT_EXIT(
        {
            int terminal = start_a_session_on_a_terminal();
            pid_t launcher = ::fork();
            if (launcher == 0) {
                become_a_foreground_job(terminal);
                int status = run(("kill -TSTP $$; " + std::string(has_the_terminal) + " && exit 4").c_str());
                ::_exit(status == 4 && ::tcgetpgrp(terminal) == ::getpgrp() ? 0 : 1);
            }
            int wait_status = 0;
            ::waitpid(launcher, &wait_status, WUNTRACED);
            if (!WIFSTOPPED(wait_status))
                std::_Exit(2);
            ::tcsetpgrp(terminal, launcher);  // fg
            ::kill(-launcher, SIGCONT);
            ::waitpid(launcher, &wait_status, 0);
            std::_Exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 3);
        },
        testing::ExitedWithCode(0), "");
}

// In kiosk use nobody may get the shell that started the launcher: the
// launcher does not stop with the command, and the command goes on at once
// with the terminal.
TEST_F(SpawnTest, InKioskUseACommandStoppedByTheTerminalGoesOnAndTheLauncherDoesNotStop)
{
    EXPECT_EXIT(
        {
            int terminal = start_a_session_on_a_terminal();
            pid_t launcher = ::fork();
            if (launcher == 0) {
                become_a_foreground_job(terminal);
                platform::runtime().settings.kiosk = true;
                int status = run(("kill -TSTP $$; " + std::string(has_the_terminal) + " && exit 4").c_str());
                ::_exit(status == 4 && ::tcgetpgrp(terminal) == ::getpgrp() ? 0 : 1);
            }
            int wait_status = 0;
            ::waitpid(launcher, &wait_status, WUNTRACED);
            if (WIFSTOPPED(wait_status)) {
                ::kill(launcher, SIGKILL);
                std::_Exit(2);
            }
            std::_Exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 3);
        },
        testing::ExitedWithCode(0), "");
}

// A session's leader has nobody to continue it: the system discards the
// stop, and the command goes on at once.
TEST_F(SpawnTest, ACommandStoppedByTheTerminalGoesOnWhenNobodyCouldContinueTheLauncher)
{
    EXPECT_EXIT(
        {
            start_a_session_on_a_terminal();
            std::_Exit(run("kill -TSTP $$; exit 4"));
        },
        testing::ExitedWithCode(4), "");
}

TEST_F(SpawnTest, WaitingWorksWhenTheLaunchersCallerIgnoresChildren)
{
    struct sigaction ignore {}, before {}, after {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignore, &before);
    EXPECT_EQ(run("exit 7"), 7) << "with SIGCHLD ignored, a child leaves no status unless it is reset";
    ::sigaction(SIGCHLD, nullptr, &after);
    ::sigaction(SIGCHLD, &before, nullptr);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "the caller's handling is put back";
}

// The started command is this process's child, not yet waited for.
bool has_child()
{
    const std::string children = read_file("/proc/self/task/" + std::to_string(::gettid()) + "/children");
    return !children.empty();
}

// The window's flash is seen while the command starts: the display's close
// is finished once the command runs, and also when it could not start, so
// that the window never stays.
TEST_F(SpawnTest, AWaitedForCommandRunsBeforeTheDisplaysCloseIsFinished)
{
    auto& display = platform::runtime().display;
    auto fake = std::make_unique<test_support::FakeDisplay>();
    auto* shown = fake.get();
    display = std::move(fake);
    bool command_ran = false;
    shown->on_finish_close = [&] { command_ran = command_ran || has_child(); };
    EXPECT_EQ(run("exit 4"), 4);
    EXPECT_TRUE(command_ran);

    shown->close_finished = 0;
    platform::runtime().settings.shell = "/nonexistent";
    EXPECT_EQ(run("exit 1"), -1);
    EXPECT_EQ(shown->close_finished, 1);
}

TEST_F(SpawnTest, AnOverlayFinishesTheDisplaysCloseBeforeTheProcessIsReplaced)
{
    auto fake = std::make_unique<test_support::FakeDisplay>();
    fake->on_finish_close = [] { std::fputs("close finished\n", stderr); };
    platform::runtime().display = std::move(fake);
    EXPECT_EXIT(spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c", "echo from the child >&2", nullptr),
                testing::ExitedWithCode(0), "^close finished\nfrom the child\n$");
}

TEST_F(SpawnTest, AnOverlayHandsTheProcessToTheChild)
{
    EXPECT_EXIT(spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c", "exit 5", nullptr),
                testing::ExitedWithCode(5), "");
    EXPECT_EXIT(spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c",
                       "echo from the child >&2; exit 0", nullptr),
                testing::ExitedWithCode(0), "^from the child\n$");
}

}  // namespace
