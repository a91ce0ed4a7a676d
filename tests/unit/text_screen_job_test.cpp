// Commands on the text screen (MENU_CONSOLE=window): their output shown,
// keys typed reaching them, Ctrl-C theirs alone, the display served while
// they run, the window's end hanging them up, an overlay's status, and what
// they are started with.
#include "platform/dos/text_screen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/processes/pty_session.h"
#include "text_screen_fixture.h"
#include "trace_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

using test_support::read_file;

// Runs shell commands through spawnl on a text screen with a fake display, then checks the exit
// status, the terminal's rows and the trace. While a command runs, the display's on_serve_command
// hook is called with the set of things to wait for; there the tests type keys, record the waits
// or ask for the program's end. Hooks that act on output look at the rows first, so that they act
// only when the command has got that far. Tests in which the program itself ends run in a child
// process through EXPECT_EXIT.
class TextScreenJob : public text_screen_test::TextScreenTest {
protected:
    // Gives the command's exit status, or -1 with errno set if it could not start. The null
    // pointer ends the variable argument list, and the shell used is the one in the runtime's
    // settings.
    static int run(const std::string& command, int mode = P_WAIT)
    {
        return spawnl(mode, "c:\\command.com", "command.com", "/c", command.c_str(), nullptr);
    }
    test_support::ScratchDir dir;
};

TEST_F(TextScreenJob, TheCommandsOutputShowsAfterTheProgramsAndItsStatusIsGiven)
{
    trace_test::TraceCapture trace;
    text_screen_test::GivenStreams& given = start_over_files();
    std::fputs("before", stdout);  // written out before the command starts
    // "before", 30 numbers and the empty line the cursor stands on make 32 lines. On 25 rows the
    // first 7 scroll away, so row 0 shows 7 and row 23 shows 30.
    const int status = run("echo; seq 1 30; exit 4");
    given.put_back();
    EXPECT_EQ(status, 4);
    for (int r = 0; r < 24; ++r)
        EXPECT_EQ(row(r), std::to_string(r + 7)) << "scrolled: the last lines of all that it wrote";
    EXPECT_EQ(terminal().cursor(), (TextCursor{24, 0, true}));
    EXPECT_EQ(given.out(), "before") << "the command's output is the terminal's alone";
    EXPECT_EQ(trace.lines().back(), "spawn status 4");
    EXPECT_EQ(display.lines_served, 0) << "no line was read";
}

TEST_F(TextScreenJob, KeysTypedReachTheCommandThroughItsTerminal)
{
    display.on_serve_command = [this](const WaitSet&) {
        // Typed at the first call only, or each further call would queue another "hello".
        if (display.commands_served == 1)
            type("hello\n");
    };
    EXPECT_EQ(run("read line; echo \"got $line\"; [ \"$line\" = hello ]"), 0);
    EXPECT_EQ(row(0), "hello") << "the terminal's echo";
    EXPECT_EQ(row(1), "got hello");
}

// A signal handler may portably write only a volatile sig_atomic_t. It is a global because a
// lambda used as a handler cannot capture anything.
volatile std::sig_atomic_t interrupts_here = 0;

TEST_F(TextScreenJob, CtrlCTypedInterruptsTheCommandAndNotTheProgram)
{
    struct sigaction count {}, before {};
    count.sa_handler = [](int) { interrupts_here = interrupts_here + 1; };
    ::sigaction(SIGINT, &count, &before);
    interrupts_here = 0;
    bool typed = false;
    display.on_serve_command = [&](const WaitSet& waits) {
        // Waits for the output and for the command to sleep, so that the interrupt finds it in its
        // sleep and not still starting up.
        if (!typed && row(0) == "started" && waits.command_asleep()) {
            runtime().input.terminal_keys.push_back(TerminalKey::of(3));
            typed = true;
        }
        // poll writes its results into the array, so it gets a copy. The 100 ms limit lets the
        // condition above be tried again even when no descriptor reports news.
        WaitSet news = waits;
        ::poll(news.descriptors.data(), news.count, 100);
    };
    // A shell reports death by a signal as 128 plus its number: 130 for SIGINT.
    EXPECT_EQ(run("echo started; sleep 100"), 128 + SIGINT);
    ::sigaction(SIGINT, &before, nullptr);
    EXPECT_EQ(interrupts_here, 0);
    EXPECT_EQ(row(0), "started");
    EXPECT_EQ(row(1), "^C");
}

TEST_F(TextScreenJob, TheDisplayWaitsForTheCommandsNews)
{
    std::vector<nfds_t> waited_on;
    display.on_serve_command = [&](const WaitSet& waits) {
        waited_on.push_back(waits.count);
        WaitSet news = waits;
        // Rounded up, so that 0.4 ms left becomes 1 and not 0, which would make poll return at
        // once over and over. Without a deadline the -1 makes poll wait without limit.
        const auto left = waits.deadline ? std::chrono::ceil<std::chrono::milliseconds>(
                                               *waits.deadline - std::chrono::steady_clock::now())
                                         : std::chrono::milliseconds(-1);
        ::poll(news.descriptors.data(), news.count, static_cast<int>(std::max<std::int64_t>(left.count(), -1)));
    };
    EXPECT_EQ(run("sleep 0.2"), 0);
    ASSERT_FALSE(waited_on.empty());
    EXPECT_EQ(waited_on.front(), 2u) << "its terminal and its end";
    EXPECT_LE(waited_on.size(), 5u) << "a wait in poll, not a loop";
}

// A command reads keys while it is asleep; once it has ended it reads none,
// though no process of it is at work any more either.
TEST_F(TextScreenJob, TheWaitSetTellsACommandAsleepFromOneThatEnded)
{
    auto session = PtySession::start("/bin/sh", {"/bin/sh", "-c", "read line"}, InheritedDescriptors{});
    ASSERT_TRUE(session);
    // Built once and asked again after the command has ended, so its answers must follow the
    // session's present state.
    const WaitSet waits = wait_set_of(*session);
    ASSERT_TRUE(waits.command_runs());
    EXPECT_EQ(waits.count, 2u) << "its terminal and its end";
    EXPECT_FALSE(waits.deadline) << "its end has a descriptor";
    EXPECT_TRUE(test_support::holds_within(std::chrono::seconds(10), [&] { return waits.command_asleep(); }))
        << "reading";
    session->send("x\n");
    // Waits for the end without collecting the status; session->wait() comes last, so the checks
    // between see a command that has ended but was not yet waited for.
    pollfd end{.fd = session->end_descriptor(), .events = POLLIN, .revents = 0};
    ASSERT_EQ(::poll(&end, 1, 10'000), 1);
    EXPECT_TRUE(session->asleep()) << "no process at work";
    EXPECT_FALSE(waits.command_asleep()) << "ended: it reads no keys";
    EXPECT_EQ(session->wait(), 0);
}

TEST_F(TextScreenJob, ACommandThatCannotStartIsReportedWithItsReason)
{
    runtime().settings.shell = (dir / "missing").string();
    errno = 0;
    EXPECT_EQ(run("echo hi"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(display.commands_served, 0);
}

TEST_F(TextScreenJob, ADescriptorTheProgramWasGivenReachesTheCommand)
{
    const std::string file = (dir / "five").string();
    const int opened = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::dup2(opened, 5), 5);
    ::close(opened);
    // Must come after dup2, since it records the descriptors open at this moment and 5 has to be
    // among them.
    runtime().inherited = InheritedDescriptors::open_now();
    EXPECT_EQ(run("echo hi >&5"), 0);
    ::close(5);
    EXPECT_EQ(read_file(file), "hi\n");
}

using TextScreenJobDeathTest = TextScreenJob;

// The command says on its way out that the hang-up reached it.
TEST_F(TextScreenJobDeathTest, AnEndRequestHangsTheCommandUpAndEndsTheProgram)
{
    const std::string said = (dir / "hung-up").string();
    display.on_serve_command = [this](const WaitSet&) {
        if (row(0) == "started")
            runtime().input.end_request = EndRequest{ExitStatus::ended, ""};
    };
    // A shell runs a trap only once its foreground command is done, but a signal breaks off wait
    // at once. With the sleep in the background, the hang-up is therefore handled without 100
    // seconds' delay.
    EXPECT_EXIT(run("trap 'echo hup > " + said + "; exit' HUP; echo started; sleep 100 & wait"),
                testing::ExitedWithCode(69), "");
    // The command may still be writing its file when the program has already exited, hence the
    // repeated look.
    EXPECT_TRUE(test_support::holds_within(std::chrono::seconds(10), [&] { return read_file(said) == "hup\n"; }));
}

TEST_F(TextScreenJobDeathTest, AnOverlayShowsTheCommandAndEndsWithItsStatus)
{
    EXPECT_EXIT(run("exit 5", P_OVERLAY), testing::ExitedWithCode(5), "");
    trace_test::TraceCapture trace;
    EXPECT_EXIT(run("echo shown", P_OVERLAY), testing::ExitedWithCode(0), "");
    // An exec would have replaced the program, leaving nobody to trace the status.
    EXPECT_EQ(trace.lines().back(), "spawn status 0") << "waited for, not an exec";
}

}  // namespace
}  // namespace platform
