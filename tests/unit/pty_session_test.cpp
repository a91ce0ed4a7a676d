// Programs on a pseudo-terminal of their own: output, typed input, Ctrl-C,
// the controlling terminal and the session, exit statuses and hang-up,
// with real programs.
#include "platform/processes/pty_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for any program here on a loaded machine; a test that waits
// this long has failed.
constexpr auto patience = 20s;

// A negative timeout makes poll() wait for ever, so a deadline already past gives 0, which makes
// poll() return at once. With 1500 ms left it gives 1500.
int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The first argument serves twice, as the path to run and as the program's own argv[0], so the
// list must not be empty. A failed start is recorded here with its errno but still returns null,
// so callers assert the session before they use it.
std::unique_ptr<PtySession> start(std::vector<std::string> arguments)
{
    auto session = PtySession::start(arguments[0], arguments, InheritedDescriptors{});
    EXPECT_NE(session, nullptr) << arguments[0] << ": " << std::strerror(errno);
    return session;
}

// The shell itself is the session's program: pid() and the status are the shell's, not those of
// the commands it starts.
std::unique_ptr<PtySession> shell(const std::string& command)
{
    return start({"/bin/sh", "-c", command});
}

// Reads the program's output, waiting on the terminal descriptor as a
// display would, until `done` says so or the terminal closes.
template <class Done>
std::string read_until(PtySession& session, Done done)
{
    std::string out;
    const auto deadline = Clock::now() + patience;
    // The order matters: read_output() may add a last piece in the same call that reports the
    // close, so `out` is returned whichever condition ends the loop. `done` sees all the text so
    // far, not just the latest piece, so a match split over two reads is still found.
    while (session.read_output(out) && !done(out) && Clock::now() < deadline) {
        // The result of poll() is not needed. Data, a hang-up and a timeout all lead back to
        // read_output() and the deadline check.
        pollfd wait{session.terminal_descriptor(), POLLIN, 0};
        ::poll(&wait, 1, remaining_ms(deadline));
    }
    return out;
}

// A condition that is never met leaves the terminal's close, or the deadline, as the end. The
// program may still be running by then if it has let go of the terminal.
std::string read_to_end(PtySession& session)
{
    return read_until(session, [](const std::string&) { return false; });
}

// The status once the end descriptor says the program has ended; -2 when
// it did not end in time.
int status_when_ended(PtySession& session)
{
    // poll() ignores a negative descriptor, so without this check a missing one would show only as
    // a -2 after the whole patience.
    EXPECT_GE(session.end_descriptor(), 0) << "this host gives a descriptor for a process";
    pollfd wait{session.end_descriptor(), POLLIN, 0};
    if (::poll(&wait, 1, remaining_ms(Clock::now() + patience)) != 1)
        return -2;
    // status() is asked without wait() first. The fallback -3, like -2 above, can't be mistaken
    // for an exit status of 0 to 255 or for 128 plus a signal number.
    const std::optional<int> status = session.status();
    EXPECT_TRUE(status.has_value()) << "ended, so the status is there without waiting";
    return status.value_or(-3);
}

TEST(PtySession, ShowsAProgramsOutputAsTheTerminalGetsIt)
{
    auto session = start({"/bin/echo", "hello", "world"});
    ASSERT_TRUE(session);
    EXPECT_EQ(read_to_end(*session), "hello world\r\n") << "the terminal turns \\n into \\r\\n";
    EXPECT_EQ(status_when_ended(*session), 0);
    // A read after the end must go on reporting the close and must leave the caller's string
    // untouched.
    std::string more;
    EXPECT_FALSE(session->read_output(more)) << "closed for good";
    EXPECT_EQ(more, "");
}

// The lines of `seq 1 last` as the terminal gives them.
std::string numbers(int last)
{
    // Each line ends in CR LF because the terminal adds the CR: numbers(2) is "1\r\n2\r\n", six
    // bytes.
    std::string lines;
    for (int i = 1; i <= last; ++i)
        lines += std::to_string(i) + "\r\n";
    return lines;
}

TEST(PtySession, MuchOutputComesInPiecesAndAllOfIt)
{
    auto session = start({"/usr/bin/seq", "1", "20000"});
    ASSERT_TRUE(session);
    const std::string out = read_to_end(*session);
    // The 20000 lines make 128894 bytes: 88894 digits and two end bytes a line. The sizes are
    // compared first and the texts with a plain ==, so that a failure doesn't print both in full.
    EXPECT_EQ(out.size(), numbers(20000).size());
    EXPECT_TRUE(out == numbers(20000));
    EXPECT_EQ(status_when_ended(*session), 0);
}

TEST(PtySession, OutputIsStillReadAfterTheProgramEnded)
{
    auto session = start({"/usr/bin/seq", "1", "300"});
    ASSERT_TRUE(session);
    // Nobody reads before the program has ended, so its output has to fit in what the terminal
    // holds by itself. 300 lines are 1392 bytes.
    ASSERT_EQ(session->wait(), 0);
    EXPECT_EQ(read_to_end(*session), numbers(300));
}

TEST(PtySession, TheTerminalIsTheProgramsControllingTerminal)
{
    auto session = start({"/usr/bin/tty"});
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->terminal_name().starts_with("/dev/pts/")) << session->terminal_name();
    // tty prints the name of the terminal on its standard input, so this ties the name the session
    // reports to the one the program sees.
    EXPECT_EQ(read_to_end(*session), session->terminal_name() + "\r\n");
    EXPECT_EQ(status_when_ended(*session), 0);
}

TEST(PtySession, TheProgramLeadsASessionOfItsOwnInTheForeground)
{
    auto session = start({"/bin/cat", "/proc/self/stat"});
    ASSERT_TRUE(session);
    struct stat terminal {};
    // The device is looked up before the output is read to its end, since a name under /dev/pts
    // lasts only as long as its terminal does.
    ASSERT_EQ(::stat(session->terminal_name().c_str(), &terminal), 0);
    // pid (comm) state ppid pgrp session tty_nr tpgid ...
    const std::string stat = read_to_end(*session);
    // The command name in parentheses may itself hold spaces or a ')', so fields are counted from
    // the last ')'. The 2 skips that character and the space after it.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    char state;
    long ppid, group, sid, tty, foreground;
    fields >> state >> ppid >> group >> sid >> tty >> foreground;
    ASSERT_TRUE(fields) << stat;
    EXPECT_EQ(ppid, ::getpid());
    EXPECT_EQ(sid, session->pid()) << "a session of its own";
    EXPECT_NE(sid, ::getsid(0));
    EXPECT_EQ(group, session->pid());
    // Both sides are the device number of the terminal. For /dev/pts/3 that is 136 * 256 + 3 =
    // 34819.
    EXPECT_EQ(tty, static_cast<long>(terminal.st_rdev)) << "the pseudo-terminal controls it";
    EXPECT_EQ(foreground, session->pid()) << "in the foreground, so Ctrl-C reaches it";
    EXPECT_EQ(status_when_ended(*session), 0);
}

TEST(PtySession, TheTerminalIsEightyByTwentyFiveAndCallsItselfAnXterm)
{
    // The caller's environment is made to disagree with the terminal before the shell starts, so a
    // value merely inherited would show up in the output.
    test_support::ScopedEnv lines("LINES", "50"), columns("COLUMNS", "132"), term("TERM", "dumb");
    // stty prints rows before columns, hence "25 80". ${LINES-none} gives "none" only when the
    // variable is unset; one set to nothing would print as nothing.
    auto session = shell("stty size; echo \"$TERM|${LINES-none}|${COLUMNS-none}\"");
    ASSERT_TRUE(session);
    EXPECT_EQ(read_to_end(*session), "25 80\r\nxterm|none|none\r\n");
    EXPECT_EQ(status_when_ended(*session), 0);
}

TEST(PtySession, CatReadsALineTypedIntoTheTerminal)
{
    auto session = start({"/bin/cat"});
    ASSERT_TRUE(session);
    session->send("typed line\r");  // Enter sends CR; the terminal gives cat a line
    // "typed line\r\n" is 12 bytes and is due twice, so 24 bytes mean that both the echo and the
    // copy have come, in however many pieces.
    const std::string out = read_until(*session, [](const std::string& s) { return s.size() >= 24; });
    EXPECT_EQ(out, "typed line\r\ntyped line\r\n") << "the terminal's echo, then cat's copy";
    EXPECT_FALSE(session->sending());
    // Ctrl-D means end of input only at the start of a line, and the line before it is complete
    // here. After half a line it would just hand that half to cat.
    session->send("\x04");  // Ctrl-D: end of input
    EXPECT_EQ(status_when_ended(*session), 0);
}

// A handler without captures can reach only a variable of static lifetime, and volatile
// sig_atomic_t is the type that a signal handler may write.
volatile std::sig_atomic_t interrupts_here = 0;

TEST(PtySession, CtrlCInterruptsTheProgramAndNotTheCaller)
{
    struct sigaction count {}, before {};
    // The caller counts its own SIGINTs instead of dying of them, so a Ctrl-C that went to the
    // wrong process shows as a count at the end.
    count.sa_handler = [](int) { interrupts_here = interrupts_here + 1; };
    ::sigaction(SIGINT, &count, &before);
    interrupts_here = 0;

    auto session = start({"/bin/sleep", "100"});
    ASSERT_TRUE(session);
    session->send("\x03");
    // An end by signal is given as 128 plus its number, as shells do: SIGINT is 2, so 130.
    EXPECT_EQ(status_when_ended(*session), 128 + SIGINT);
    EXPECT_EQ(read_to_end(*session), "^C") << "the terminal echoes it";
    ::sigaction(SIGINT, &before, nullptr);
    EXPECT_EQ(interrupts_here, 0);
}

// The process of that name whose parent is `parent`, once there is one; 0
// when none came in time.
pid_t child_named(pid_t parent, const std::string& name)
{
    namespace fs = std::filesystem;
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        // The error code keeps the iterator's constructor from throwing when /proc can't be
        // opened; the loop then finds nothing and tries again.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
            // A process may be gone between the listing and this open, and many entries of /proc
            // are no processes. Either way `stat` stays empty, no parenthesis is found and the
            // entry is passed over.
            std::ifstream file(entry.path() / "stat");
            std::string stat;
            std::getline(file, stat);
            const auto open = stat.find('('), close = stat.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 2));
            char state;
            pid_t ppid = 0;
            rest >> state >> ppid;
            // From "4711 (sleep) S 4710 ..." open is 5 and close is 11, so the name is the 5
            // characters from 6 on. stol() then takes the leading 4711 and stops at the space.
            if (ppid == parent && stat.substr(open + 1, close - open - 1) == name)
                return static_cast<pid_t>(std::stol(stat));
        }
        std::this_thread::sleep_for(5ms);
    }
    return 0;
}

TEST(PtySession, CtrlCReachesTheCommandsOfAShellToo)
{
    auto session = shell("sleep 100; echo not interrupted");
    ASSERT_TRUE(session);
    // Ctrl-C is sent only once the sleep exists. Sent sooner, it could end the shell before there
    // was any command to reach.
    const pid_t sleeper = child_named(session->pid(), "sleep");
    ASSERT_NE(sleeper, 0);
    session->send("\x03");
    EXPECT_EQ(status_when_ended(*session), 128 + SIGINT);
    // The shell must die of the signal as well. Had only the sleep been interrupted, the shell
    // could have gone on to its echo.
    EXPECT_EQ(read_to_end(*session).find("not interrupted"), std::string::npos);
    // Signal 0 delivers nothing and only asks whether the process exists.
    EXPECT_EQ(::kill(sleeper, 0), -1) << "the command is gone too";
}

// The caller's own signal handling, whatever it is, is not the program's.
TEST(PtySession, TheProgramGetsEverySignalAtItsDefaultAndNoneBlocked)
{
    // Ignored signals and the blocked mask both survive exec, unlike handlers, so these are the
    // settings a program would inherit from its caller if nothing put them back.
    struct sigaction ignore {}, interrupt_before {}, quit_before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &interrupt_before);
    ::sigaction(SIGQUIT, &ignore, &quit_before);
    sigset_t blocked, mask_before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &blocked, &mask_before);

    // The caller's own settings are put back straight after the start and before the assertion, so
    // a failed start doesn't leave the test process ignoring SIGINT.
    auto session = start({"/bin/grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"});
    ::sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    ::sigaction(SIGINT, &interrupt_before, nullptr);
    ::sigaction(SIGQUIT, &quit_before, nullptr);
    ASSERT_TRUE(session);
    // The masks are in hex with signal n at bit n - 1. An inherited SIGINT and SIGQUIT would give
    // SigIgn ...0006, and SIGTERM would give SigBlk ...4000.
    EXPECT_EQ(read_to_end(*session), "SigBlk:\t0000000000000000\r\nSigIgn:\t0000000000000000\r\n");
    EXPECT_EQ(status_when_ended(*session), 0);
}

// Two descriptors without close-on-exec: one open when the descriptors to
// pass on were taken, one opened later. The shell says which it has.
TEST(PtySession, OnlyTheDescriptorsPassedOnReachTheProgram)
{
    const int passed = ::open("/dev/null", O_RDONLY);
    // This has to stand between the two opens, since what was open at this moment is all that
    // tells `passed` from `later`.
    const InheritedDescriptors open_then = InheritedDescriptors::open_now();
    const int later = ::open("/dev/null", O_RDONLY);
    // Numbers below 3 belong to the standard streams, which the program has in any case. This also
    // catches an open that failed with -1.
    ASSERT_GE(passed, 3);
    ASSERT_GE(later, 3);
    const std::string p = std::to_string(passed), l = std::to_string(later);
    // With 5 and 6 the loop reads "for fd in 5 6". The closing echo gives a status of 0 even when
    // the last test in the loop was false, and gives some output even when no descriptor is found.
    const std::vector<std::string> ask = {
        "/bin/sh", "-c", "for fd in " + p + " " + l + "; do [ -e /proc/$$/fd/$fd ] && echo $fd; done; echo end"};
    struct Case {
        const char* name;
        // A reference, so the descriptor sets must outlive the table; both are locals declared
        // before it.
        const InheritedDescriptors& given;
        std::string listed;
    };
    const InheritedDescriptors none;
    const Case cases[] = {
        {"none", none, "end\r\n"},
        {"those open then", open_then, p + "\r\nend\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = PtySession::start(ask[0], ask, c.given);
        ASSERT_TRUE(session);
        EXPECT_EQ(read_to_end(*session), c.listed);
        EXPECT_EQ(status_when_ended(*session), 0);
    }
    ::close(later);
    ::close(passed);
}

TEST(PtySession, GivesTheProgramsExitStatus)
{
    struct Case {
        const char* command;
        int status;
    };
    // The last two shells kill themselves, giving 128 + 15 = 143 and 128 + 9 = 137. Exit 255 is
    // the largest status a process can give.
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 7", 7},
        {"exit 255", 255},
        {"kill -TERM $$", 128 + SIGTERM},
        {"kill -KILL $$", 128 + SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto session = shell(c.command);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->wait(), c.status);
        // A process can be reaped only once, so status() after wait() has to answer from the
        // stored result.
        EXPECT_EQ(session->status(), c.status) << "kept";
    }
}

TEST(PtySession, StatusDoesNotWaitWhileTheProgramRuns)
{
    auto session = start({"/bin/sleep", "100"});
    ASSERT_TRUE(session);
    EXPECT_EQ(session->status(), std::nullopt);
    // A timeout of 0 only looks, so the end descriptor must not be readable while the program
    // runs.
    pollfd end{session->end_descriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&end, 1, 0), 0) << "not ended";
}

TEST(PtySession, TheEndIsSeenWhileAnotherProcessStillHoldsTheTerminal)
{
    // The shell ends at once; the sleep it leaves behind keeps the terminal
    // open, and ignores the hang-up the shell's end brings.
    auto session = shell("trap '' HUP; sleep 2 & exit 5");
    ASSERT_TRUE(session);
    EXPECT_EQ(status_when_ended(*session), 5);
    std::string out;
    // This has to be reached within the two seconds of the sleep, after which nothing holds the
    // terminal open any longer.
    EXPECT_TRUE(session->read_output(out)) << "the terminal is still open";
}

TEST(PtySession, HangingUpEndsTheProgramWithSighup)
{
    auto session = shell("echo started; sleep 100");
    ASSERT_TRUE(session);
    // The first line shows that the shell is running its command before the hang-up comes.
    EXPECT_EQ(read_until(*session, [](const std::string& s) { return s.find('\n') != std::string::npos; }),
              "started\r\n");
    session->hang_up();
    EXPECT_EQ(session->terminal_descriptor(), -1);
    std::string out;
    EXPECT_FALSE(session->read_output(out));
    // Hanging up closes the terminal but not the end descriptor, so the status can still be
    // collected: 128 + 1 = 129.
    EXPECT_EQ(status_when_ended(*session), 128 + SIGHUP);
}

TEST(PtySession, HangingUpReachesAStoppedProgram)
{
    auto session = start({"/bin/sleep", "100"});
    ASSERT_TRUE(session);
    // A stopped process doesn't act on SIGHUP until it is continued, so the expected status also
    // shows that the hang-up woke it.
    ASSERT_EQ(::kill(session->pid(), SIGSTOP), 0);
    session->hang_up();
    EXPECT_EQ(status_when_ended(*session), 128 + SIGHUP);
}

// Whether asleep() says so within the patience, asked every few milliseconds.
bool falls_asleep(const PtySession& session)
{
    // A shell just started is busy for a moment, so one look would be too early. The first look
    // that finds the session asleep is enough.
    const auto deadline = Clock::now() + patience;
    while (!session.asleep())
        if (Clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(5ms);
    return true;
}

struct AsleepCase {
    const char* command;
    bool asleep;
};

TEST(PtySession, IsAsleepWhenEveryProcessOfItsSessionWaits)
{
    // Waiting for time, for input or for a child counts as asleep, and so does being stopped. One
    // busy process anywhere in the session is enough to make it awake.
    const AsleepCase cases[] = {
        {"sleep 100", true},
        {"read line", true},
        {"sleep 100 & wait", true},
        {"while :; do :; done", false},
        {"(while :; do :; done) & sleep 100", false},  // a background job at work counts too
        {"kill -STOP $$", true},
    };
    for (const AsleepCase& c : cases) {
        SCOPED_TRACE(c.command);
        auto session = shell(c.command);
        ASSERT_TRUE(session);
        if (c.asleep) {
            EXPECT_TRUE(falls_asleep(*session));
            continue;
        }
        // That something never happens can't be waited for, so the session is sampled 20 times, 5
        // ms apart. A single look that says asleep fails the case.
        bool ever = false;
        for (int look = 0; look < 20 && !ever; ++look, std::this_thread::sleep_for(5ms))
            ever = session->asleep();
        EXPECT_FALSE(ever);
    }
}

TEST(PtySession, WaitsForOutputWhileMoreCanComeAndForTheEnd)
{
    // exec puts the sleep in the shell's place with all three standard streams off the terminal,
    // so the terminal closes while the program is still running.
    auto session = shell("echo out; exec sleep 100 >/dev/null 2>&1 </dev/null");
    ASSERT_TRUE(session);
    PtySession::Waits running = session->waits();
    ASSERT_EQ(running.count, 2u);
    EXPECT_EQ(running.descriptors[0].fd, session->terminal_descriptor());
    EXPECT_EQ(running.descriptors[0].events, POLLIN);
    EXPECT_EQ(running.descriptors[1].fd, session->end_descriptor());
    EXPECT_EQ(running.timeout_ms, -1);
    EXPECT_EQ(read_to_end(*session), "out\r\n");
    PtySession::Waits after = session->waits();
    ASSERT_EQ(after.count, 1u) << "no more output can come";
    // With the terminal gone the end descriptor moves from index 1 to 0, so a caller has to go by
    // the descriptor and the count, not by a fixed place.
    EXPECT_EQ(after.descriptors[0].fd, session->end_descriptor());
    session->send(std::string(1 << 20, 'x'));
    EXPECT_EQ(session->waits().count, 1u) << "nobody left to take input";
}

TEST(PtySession, InputTheTerminalCannotTakeYetWaitsAndGoesInOrder)
{
    auto session = shell("stty raw -echo; echo ready; head -c 3000000 | wc -c");
    ASSERT_TRUE(session);
    // "ready" is printed after stty, so nothing is sent while the terminal still gathers lines and
    // echoes, which would spoil both the count and the output.
    read_until(*session, [](const std::string& s) { return s.find("ready") != std::string::npos; });
    std::string bytes(3000000, 'x');
    session->send(bytes);
    EXPECT_TRUE(session->sending()) << "more than a terminal holds at once";
    std::string out;
    const auto deadline = Clock::now() + patience;
    while (session->read_output(out) && Clock::now() < deadline) {
        // POLLOUT is asked for only while input is waiting. A terminal with room is always
        // writable, and poll() would return at once each time round.
        pollfd wait{session->terminal_descriptor(), static_cast<short>(POLLIN | (session->sending() ? POLLOUT : 0)), 0};
        ::poll(&wait, 1, remaining_ms(deadline));
        // An empty send adds nothing and gives the bytes already waiting another chance to go out.
        if (wait.revents & POLLOUT)
            session->send({});
    }
    EXPECT_NE(out.find("3000000"), std::string::npos) << out;
    EXPECT_FALSE(session->sending());
    EXPECT_EQ(status_when_ended(*session), 0);
}

TEST(PtySession, InputForAProgramThatHungUpIsDropped)
{
    auto session = start({"/bin/sleep", "100"});
    ASSERT_TRUE(session);
    // The sleep never reads, so a mebibyte can't all be taken and some must be left waiting for
    // the hang-up to drop.
    session->send(std::string(1 << 20, 'x'));
    EXPECT_TRUE(session->sending());
    session->hang_up();
    EXPECT_FALSE(session->sending());
    session->send("more");
    EXPECT_FALSE(session->sending());
}

TEST(PtySession, AProgramThatCannotBeRunIsReportedWithItsReason)
{
    test_support::ScratchDir dir;
    const std::string not_executable = dir / "script";
    // The stream is a temporary, closed at the end of the statement, and a file made this way has
    // no execute permission, hence EACCES below.
    std::ofstream(not_executable) << "echo hi\n";
    struct Case {
        std::string program;
        int error;
    };
    const Case cases[] = {
        {dir / "missing", ENOENT},
        {not_executable, EACCES},
        {dir.path().string(), EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Cleared first, so that a value left from the case before can't pass for this one's
        // reason.
        errno = 0;
        EXPECT_EQ(PtySession::start(c.program, {c.program}, InheritedDescriptors{}), nullptr);
        EXPECT_EQ(errno, c.error);
    }
}

TEST(PtySession, AFullScreenProgramDrawsWhereItSaysOnTheTextTerminal)
{
    auto session = shell("tput clear; tput cup 10 20; echo here");
    ASSERT_TRUE(session);
    TextTerminal terminal;
    // Text at the top left corner, so that the blank cell checked there later can only come from
    // the clear.
    terminal.write("old text");
    terminal.write(read_to_end(*session));
    EXPECT_EQ(status_when_ended(*session), 0);
    std::string row;
    for (int column = 0; column < 30; ++column)
        row += static_cast<char>(terminal.cell(10, column).character);
    // tput counts from 0, so the text starts at column 20. With 20 blanks, 4 letters and 6 blanks
    // the row is the 30 cells read.
    EXPECT_EQ(row, std::string(20, ' ') + "here      ");
    EXPECT_EQ(terminal.cell(0, 0).character, U' ') << "cleared";
    EXPECT_EQ(terminal.cursor(), (TextCursor{11, 0, true}));
}

TEST(PtySession, TheTerminalsAnswersReachTheProgram)
{
    // A program that asks where the cursor is, as a full-screen program does.
    auto session = shell("stty raw -echo; printf '\\033[6n'; head -c 8 | od -An -c");
    ASSERT_TRUE(session);
    TextTerminal terminal;
    // The sequence counts from 1, so the cursor lands on row 10, column 20 counted from 0. The
    // answer due is ESC [11;21R, exactly the 8 bytes that head waits for.
    terminal.write("\x1b[11;21H");
    const auto deadline = Clock::now() + patience;
    for (bool open = true; open && Clock::now() < deadline;) {
        std::string out;
        open = session->read_output(out);  // the last piece comes with the end
        terminal.write(out);
        // Whatever the terminal has to answer goes back as typed input. Without this step head
        // would wait for its 8 bytes until the deadline.
        session->send(terminal.take_output());
        pollfd wait{session->terminal_descriptor(), POLLIN, 0};
        ::poll(&wait, 1, remaining_ms(deadline));
    }
    std::string row;
    for (int column = 0; column < 80; ++column)
        row += static_cast<char>(terminal.cell(10, column).character);
    // od shows ESC as octal 033 and gives each byte four columns. Starting at column 20, the 32
    // columns end at 52, so they fit on row 10.
    EXPECT_NE(row.find("033   [   1   1   ;   2   1   R"), std::string::npos) << row;
    EXPECT_EQ(status_when_ended(*session), 0);
}

}  // namespace
}  // namespace platform
