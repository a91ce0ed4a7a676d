// Starting programs: the command interpreter as the host shell, waiting and overlaying.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "trace_fixture.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "tests/support/fresh_runtime.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;

// The signals whose handling the tests rely on: a test runner started in
// the background (or with a trap) may have left them ignored, and children
// would inherit that.
constexpr int host_signals[] = {SIGINT, SIGQUIT, SIGTERM};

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

TEST_F(SpawnTest, NoDescriptorBeyondTheStandardStreamsReachesTheChild)
{
    // Not close-on-exec, and beyond the standard streams even when one of them is closed.
    int opened = ::open(dir.path().c_str(), O_RDONLY);
    int fd = ::fcntl(opened, F_DUPFD, 3);
    ::close(opened);
    ASSERT_GT(fd, 2);
    std::string command = "[ -e /proc/self/fd/" + std::to_string(fd) + " ] && exit 1; exit 0";
    EXPECT_EQ(run(command.c_str()), 0);
    EXPECT_EQ(run("[ -e /proc/self/fd/2 ] || exit 1; exit 0"), 0);
    ::close(fd);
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
    for (int signal : {SIGXFSZ, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal);
        EXPECT_FALSE(ignores(mask, signal));
    }
}

TEST_F(SpawnTest, AnInterruptThatTheLaunchersCallerIgnoresStaysIgnoredInTheChild)
{
    std::signal(SIGINT, SIG_IGN);
    std::string out = dir / "status";
    EXPECT_EQ(run(("cat /proc/self/status > " + out).c_str()), 0);
    unsigned long long mask = ignored_signals(read_file(out));
    EXPECT_TRUE(ignores(mask, SIGINT));
    EXPECT_FALSE(ignores(mask, SIGQUIT));
}

TEST_F(SpawnTest, WaitingLeavesTheLaunchersInterruptHandlingAsItWas)
{
    struct sigaction before {}, after {};
    ::sigaction(SIGINT, nullptr, &before);
    EXPECT_EQ(run("exit 0"), 0);
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler);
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

TEST_F(SpawnTest, AnOverlayHandsTheProcessToTheChild)
{
    EXPECT_EXIT(spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c", "exit 5", nullptr),
                testing::ExitedWithCode(5), "");
    EXPECT_EXIT(spawnl(P_OVERLAY, "c:\\command.com", "command.com", "/c",
                       "echo from the child >&2; exit 0", nullptr),
                testing::ExitedWithCode(0), "^from the child\n$");
}

}  // namespace
