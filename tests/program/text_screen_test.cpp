// The text screen with MENU_CONSOLE=window, headless: what commands and the
// launcher write and read there, as the snapshots show it; the wait prompt
// answered from the script; overlay; full-screen programs; Ctrl-C; what a
// command gets; the launcher's messages kept; and the setting itself.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_menu.h"
#include "tests/support/text_screen_snapshot.h"

namespace fs = std::filesystem;
using namespace menu_test;
using test_support::TextScreenSnapshot;

namespace {

// This is the text as it reaches standard output, with its two trailing blanks and line end. On
// the screen the trailing blanks of a row are dropped, so the row checks below compare with "
// Enter to continue:" instead.
const std::string prompt = " Enter to continue:  \n";

// Common ground for the plain tests and the parameterised fixtures below: an entry is written
// first, then a run plays a script of clicks, keys and snaps, and afterwards the named snapshots
// are read back as text. A snap's name in the script must match the name given to text_screen or
// snapshot.
class TextScreenTest : public MenuTest {
protected:
    // Entry 0 waits for a shell script of these lines, in dir.
    void write_waiting_entry(const std::string& script, const std::string& wait = "y") const
    {
        // The lines go into a file because a menu command is cut at 14 characters (see ACutValue
        // below), and "sh cmd.sh" takes only 9.
        write_file(dir / "cmd.sh", script);
        write_menu(menu_dat({{0, wait, "Cmd", dir.path().string(), "sh cmd.sh"}}));
    }
    RunResult run_on_text_screen(std::string_view script, RunOptions options = {}) const
    {
        // The options come by value, so the setting is added to a copy, after whatever the caller
        // put in env, such as MENU_KIOSK.
        options.env.emplace_back("MENU_CONSOLE", "window");
        return run(script, options);
    }
    TextScreenSnapshot text_screen(std::string_view name) const
    {
        const Snapshot picture = snapshot(name);
        // A pixel with a value above 0 counts as part of a glyph. The lambda refers to the local
        // picture, so it must not be called once this function has returned.
        return {picture.width(), picture.height(), [&](int x, int y) { return picture.at(x, y) > 0; }};
    }
};

TEST_F(TextScreenTest, AWaitingEntrysOutputAndThePromptShowAndEnterBringsTheMenuBack)
{
    write_waiting_entry("echo one; echo two\n");
    // The reference run has no text screen and shows the untouched menu. Both runs leave their
    // snapshots side by side, so the second one needs another name, again.txt, for the comparison
    // at the end.
    RunResult reference = run("snap menu.txt\nkey esc\n");
    ASSERT_EQ(reference.status, 69) << reference.err;
    RunResult r = run_on_text_screen(click_entry(0) + "snap prompt.txt\nkey enter\nsnap again.txt\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    TextScreenSnapshot shown = text_screen("prompt.txt");
    ASSERT_TRUE(shown.is_text_screen());
    EXPECT_EQ(shown.row(0), "one") << shown.text();
    EXPECT_EQ(shown.row(1), "two");
    EXPECT_EQ(shown.row(2), " Enter to continue:");
    EXPECT_EQ(shown.row(3), "");
    // The prompt stands on row 2 and ends with a line end, which takes the cursor to row 3, column
    // 0.
    EXPECT_EQ(shown.cursor(), (TextScreenSnapshot::Place{3, 0})) << "the answer goes on the next line";
    EXPECT_TRUE(snapshot("again.txt") == snapshot("menu.txt")) << "the menu is back";
    EXPECT_EQ(r.out, prompt) << "the launcher's own output also reaches its standard output, the command's not";
    // Once for the menu at the start and once more when it comes back after Enter.
    EXPECT_EQ(r.count_prefix("graphics open"), 2) << r.trace_text();
    EXPECT_TRUE(r.traced("spawn status 0")) << r.trace_text();
}

TEST_F(TextScreenTest, AnEntryWhoseDirectoryIsMissingSaysWhyBeforeThePrompt)
{
    // The wait value is "n", with which a command that starts gets no prompt. The prompt appears
    // here all the same, and holds the message on the screen until Enter.
    write_menu(menu_dat({{0, "n", "Gone", "/no/such/dir", "echo ran"}}));
    RunResult r = run_on_text_screen(click_entry(0) + "snap prompt.txt\nkey enter\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    TextScreenSnapshot shown = text_screen("prompt.txt");
    EXPECT_EQ(shown.row(0), "menu: cannot change to the directory \"/no/such/dir\": No such file or directory")
        << shown.text();
    EXPECT_EQ(shown.row(1), " Enter to continue:");
    // The prefix covers "spawn wait", "spawn overlay" and "spawn status" alike, so no command was
    // started in any way.
    EXPECT_EQ(r.count_prefix("spawn"), 0) << r.trace_text();
}

TEST_F(TextScreenTest, ACommandReadsALineTypedByTheScript)
{
    write_waiting_entry("read line\necho \"got $line\"\n");
    RunResult r = run_on_text_screen(click_entry(0) + "type hello world\nkey enter\nsnap s.txt\nkey enter\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    TextScreenSnapshot shown = text_screen("s.txt");
    // The command does not print this row: it is the terminal's echo of the typed line.
    EXPECT_EQ(shown.row(0), "hello world") << shown.text();
    EXPECT_EQ(shown.row(1), "got hello world");
    EXPECT_EQ(shown.row(2), " Enter to continue:");
}

// Kiosk use routes the menu's keys only: on the text screen Enter ends the
// line (no click), and Esc and the arrows are the terminal's.
TEST_F(TextScreenTest, InKioskUseKeysOnTheTextScreenGoToTheTerminalAsTheyAre)
{
    // od makes the control bytes visible in what the command read, and tr squeezes od's column
    // padding to single blanks, so the expected row does not depend on column widths.
    write_waiting_entry("read line\necho \"got $line\" | od -An -c | tr -s ' '\n");
    RunResult r = run_on_text_screen(click_entry(0) + "type a\nkey esc\nkey up\nkey enter\nsnap s.txt\nkey enter\n" +
                                         "snap menu.txt\n",
                                     {.env = {{"MENU_KIOSK", "1"}}});
    EXPECT_EQ(r.status, 3) << "the menu is back, and only the script's end ends it: " << r.err;
    TextScreenSnapshot shown = text_screen("s.txt");
    // The terminal echoes an escape byte as ^[. The first one is the Esc key, and the second
    // begins the up arrow's sequence, ESC [ A.
    EXPECT_EQ(shown.row(0), "a^[^[[A") << "the terminal's echo\n" << shown.text();
    // The same keys as bytes: 033 for Esc, then 033 [ A for the arrow. The blank between "got" and
    // "a" disappears in the squeezed padding.
    EXPECT_EQ(shown.row(1), " g o t a 033 033 [ A \\n");
    EXPECT_EQ(shown.row(2), " Enter to continue:");
    // The menu's picture is 480 pixels high and the text screen's 400, so the height tells which
    // of them was showing.
    EXPECT_EQ(snapshot("menu.txt").height(), 480);
}

TEST_F(TextScreenTest, KeysAtThePromptAreEchoedAndEditedAndTheRestOfTheLineWaitsForTheNextPrompt)
{
    // The command prints nothing, so the prompt lands on row 0 and the typed answer on row 1.
    write_waiting_entry("true\n");
    // The first snap waits for the command's end: keys typed before it would be the command's.
    RunResult r = run_on_text_screen(click_entry(0) + "snap prompt.txt\ntype xyz\nkey backspace\nsnap typed.txt\n" +
                                     "key enter\n" + click_entry(0) + "snap menu.txt\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    TextScreenSnapshot shown = text_screen("typed.txt");
    EXPECT_EQ(shown.row(0), " Enter to continue:") << shown.text();
    EXPECT_EQ(shown.row(1), "xy");
    // Three characters less the one erased leave the cursor after "xy", in column 2.
    EXPECT_EQ(shown.cursor(), (TextScreenSnapshot::Place{1, 2}));
    // The first prompt takes only the 'x' of the line "xy". The script has no Enter after the
    // second click, so a prompt that waited for a new line would never let the menu return.
    EXPECT_EQ(snapshot("menu.txt").height(), 480) << "the second prompt took 'y' without waiting";
    // At the start, after the first prompt and after the second.
    EXPECT_EQ(r.count_prefix("graphics open"), 3) << r.trace_text();
}

// A line typed ahead answers the later prompts, as standard input does with
// MENU_CONSOLE=terminal, and the clicks after it reach the menu.
struct TypedAheadCase {
    const char* name;
    const char* console;
    // Where the answers come from depends on the console: in a window the script's own "type xy"
    // supplies them, on the terminal this text does. The line has three characters with its line
    // end, one for each of the three prompts.
    std::string stdin_text;
    friend void PrintTo(const TypedAheadCase& c, std::ostream* os) { *os << c.name; }
};

class TypedAheadTest : public TextScreenTest, public ::testing::WithParamInterface<TypedAheadCase> {};

TEST_P(TypedAheadTest, ALineTypedAheadAnswersTheNextPromptsAndTheClicksAfterItRunTheirEntries)
{
    const TypedAheadCase& c = GetParam();
    write_menu(menu_dat({{0, "y", "One", dir.path().string(), "echo one"},
                         {1, "y", "Two", dir.path().string(), "echo two"},
                         {2, "y", "Three", dir.path().string(), "echo three"}}));
    // The line is typed after the first click only. The second and third clicks have no answer of
    // their own, so they reach the menu only if what is left of the line satisfies the prompts.
    RunResult r = run("click 100 150\ntype xy\nkey enter\nclick 180 150\nclick 260 150\nkey esc\n",
                      {.stdin_text = c.stdin_text, .env = {{"MENU_CONSOLE", c.console}}});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.count_prefix("spawn status 0"), 3) << r.trace_text();
    // The count above could not tell which entries ran; this shows that the last click started its
    // own entry.
    EXPECT_TRUE(r.traced("spawn wait \"/bin/sh\" \"-c\" \"echo three\"")) << r.trace_text();
}

INSTANTIATE_TEST_SUITE_P(Consoles, TypedAheadTest,
                         ::testing::Values(TypedAheadCase{"Window", "window", ""},
                                           TypedAheadCase{"Terminal", "terminal", "xy\n"}),
                         CaseName());

TEST_F(TextScreenTest, AFullScreenProgramDrawsWhereItSays)
{
    // cup counts rows and columns from 0, so "here" starts at row 10, column 20. The line end of
    // echo then puts the prompt on row 11.
    write_waiting_entry("tput clear; tput cup 10 20; echo here\n");
    RunResult r = run_on_text_screen(click_entry(0) + "snap s.txt\nkey enter\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    TextScreenSnapshot shown = text_screen("s.txt");
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(shown.row(row), "") << shown.text();
    EXPECT_EQ(shown.row(10), std::string(20, ' ') + "here");
    EXPECT_EQ(shown.row(11), " Enter to continue:");
}

TEST_F(TextScreenTest, CtrlCFromTheScriptEndsTheCommandAndTheMenuComesBackAfterEnter)
{
    write_menu(menu_dat({{0, "y", "Sleep", dir.path().string(), "sleep 100"}}));
    const auto start = std::chrono::steady_clock::now();
    RunResult r = run_on_text_screen(click_entry(0) + "key ctrl-c\nsnap s.txt\nkey enter\nsnap menu.txt\nkey esc\n");
    // The limit is half the length of the sleep: a run in which Ctrl-C had no effect would take at
    // least 100 seconds and fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50)) << "the sleep did not run out";
    EXPECT_EQ(r.status, 69) << r.err;
    // 130 is the shell convention for an end by SIGINT: 128 plus signal number 2.
    EXPECT_TRUE(r.traced("spawn status 130")) << r.trace_text();
    TextScreenSnapshot shown = text_screen("s.txt");
    // The echo of Ctrl-C has no line end and sleep prints nothing, so the prompt continues on the
    // same row.
    EXPECT_EQ(shown.row(0), "^C Enter to continue:") << "the terminal's echo, then the prompt\n" << shown.text();
    EXPECT_EQ(snapshot("menu.txt").height(), 480);
}

struct OverlayCase {
    const char* name;
    std::string script;  // the command's
    std::string steps;   // after the click
    int status;
    friend void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }
};

// Entries that do not wait: the command takes over the text screen, and its end is the program's
// end.
class OverlayOnTheTextScreenTest : public TextScreenTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayOnTheTextScreenTest, TheCommandRunsThereAndItsStatusBecomesTheProgramsWhenItEnds)
{
    const OverlayCase& c = GetParam();
    // "n" instead of the default "y" is what selects the overlay.
    write_waiting_entry(c.script, "n");
    RunResult r = run_on_text_screen(click_entry(0) + c.steps);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "") << "no prompt";
    EXPECT_EQ(r.count_prefix("spawn overlay"), 1) << r.trace_text();
    EXPECT_TRUE(r.traced("spawn status " + std::to_string(c.status))) << r.trace_text();
    EXPECT_EQ(r.trace.back(), "exit " + std::to_string(c.status)) << r.trace_text();
    // Only the opening at the start: the menu does not come back after an overlay, unlike after a
    // waiting entry, which makes it 2.
    EXPECT_EQ(r.count_prefix("graphics open"), 1) << r.trace_text();
}

// The statuses differ from the launcher's usual 69, so a pass means the command's own status came
// through. In ALineTypedThere the 7 must travel from the script through the terminal into read,
// and back as the exit status.
INSTANTIATE_TEST_SUITE_P(
    Commands, OverlayOnTheTextScreenTest,
    ::testing::Values(OverlayCase{"ItsExitStatus", "exit 5\n", "", 5},
                      OverlayCase{"ALineTypedThere", "read n\nexit $n\n", "type 7\nkey enter\n", 7},
                      OverlayCase{"EndedByCtrlC", "sleep 100\n", "key ctrl-c\n", 130}),
    CaseName());

TEST_F(TextScreenTest, ACommandHasTheTextScreensTerminalAndTheDescriptorsTheProgramWasGiven)
{
    // The answers go to descriptor 5, which the run opens on a file. They arrive only if the
    // command inherited that descriptor, while tty and stty examine its standard input, the text
    // screen's terminal.
    write_waiting_entry("tty >&5\nstty size >&5\necho \"$TERM\" >&5\n");
    RunResult r = run_on_text_screen(click_entry(0) + "snap s.txt\nkey enter\nkey esc\n",
                                     {.descriptors = {{5, dir / "five"}}});
    EXPECT_EQ(r.status, 69) << r.err;
    const std::string said = read_file(dir / "five");
    // The number of the pseudo-terminal varies from run to run, so only the text before and after
    // it is compared.
    EXPECT_TRUE(said.starts_with("/dev/pts/")) << said;
    EXPECT_TRUE(said.ends_with("\n25 80\nxterm\n")) << said;
}

struct MessageCase {
    const char* name;
    std::string dat;                  // menu.dat's content; empty: a directory in its place
    // Steps for the launcher, such as clicks and keys, not shell lines as in OverlayCase.
    std::string script;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    std::string err;                  // what the program's standard error gets, "%" for the data file
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class MessageTest : public TextScreenTest, public ::testing::WithParamInterface<MessageCase> {};

// Messages that the text screen shows while graphics is open, or just before
// the program ends, also reach the standard error that it was given.
TEST_P(MessageTest, ALaunchersMessageIsNotLost)
{
    const MessageCase& c = GetParam();
    // With a directory at the data file's path both reading and writing fail, which gives the two
    // messages of DataFileThatCannotBeRead.
    if (c.dat.empty())
        fs::create_directory(datfile());
    else
        write_menu(c.dat);
    RunOptions options{.env = c.env};
    RunResult r = run_on_text_screen(c.script, options);
    // A copy, since the case is const and the data file's path is known only once the test runs.
    std::string err = c.err;
    for (std::size_t at; (at = err.find('%')) != std::string::npos;)
        err.replace(at, 1, datfile().string());
    EXPECT_EQ(r.status, c.status) << r.err;
    // The whole text is compared, so a repeated or additional message fails too.
    EXPECT_EQ(r.err, err);
}

// In ACutValue the command has 15 characters and loses its last, the 0. The last two cases both
// click without pressing a key afterwards: when the interpreter cannot start, the program ends by
// itself with 69, but when the prompt is reached the script runs out and the status is 3.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTest,
    ::testing::Values(
        MessageCase{"DataFileThatCannotBeRead", "", "key esc\n", {}, 74,
                    "read data error:: Is a directory\nwrite data error:: Is a directory\n"},
        MessageCase{"ACutValue", menu_dat({{0, "y", "Long", "/", "echo 1234567890"}}), "key esc\n", {}, 69,
                    "% line 2: command longer than 14 characters, cut to \"echo 123456789\"\n"},
        MessageCase{"ACommandInterpreterThatCannotStart", menu_dat({{0, "y", "Cmd", "/", "true"}}),
                    click_entry(0), {{"MENU_SHELL", "/nonexistent"}}, 69,
                    "spawn:: No such file or directory\n"},
        MessageCase{"TheScriptRunningOutAtThePrompt", menu_dat({{0, "y", "Cmd", "/", "true"}}), click_entry(0),
                    {}, 3, "menu: input script exhausted\n"}),
    CaseName());

TEST_F(TextScreenTest, ABadValueEndsWithStatus2BeforeAnythingElse)
{
    // Plain run is used because run_on_text_screen would add a second MENU_CONSOLE value.
    RunResult r = run("key esc\n", {.env = {{"MENU_CONSOLE", "bogus"}}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "menu: MENU_CONSOLE=\"bogus\" is not one of terminal, window\n");
    EXPECT_TRUE(r.trace.empty()) << r.trace_text();
}

// The program started with its standard streams on a pseudo-terminal, as
// from a terminal, and everything the terminal's other side got.
struct TerminalRun {
    // The exit status, or -1 if the program did not exit by itself or no pseudo-terminal was to be
    // had.
    int status;
    std::string shown;
};

// Forks a child that runs the program on the far side of a new pseudo-terminal, types the given
// text, and collects output until the program has ended and nothing more arrives, or until 30
// seconds are over. The child is reaped in either case.
TerminalRun run_on_a_terminal(const std::vector<std::string>& env, const std::string& typed)
{
    // O_NOCTTY keeps the test process from taking this terminal as its own controlling terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        return {-1, "no pseudo-terminal"};
    // ptsname returns a pointer to storage that a later call may overwrite, hence the copy.
    const std::string program_side = ::ptsname(terminal);
    // execve wants pointers to writable strings. The pointers in envp lead into this copy, so it
    // must not change or go away before the call.
    std::vector<std::string> env_strings = env;
    std::vector<char*> envp;
    for (std::string& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        // setsid has to come first: only a session leader without a controlling terminal gets one
        // by opening it. Without that, Ctrl-C and job control would not belong to this terminal.
        const int fd = ::open(program_side.c_str(), O_RDWR);  // the session's controlling terminal
        if (fd < 0)
            ::_exit(126);
        // Once the three standard streams are in place, everything from descriptor 3 up is closed,
        // including fd itself and the inherited other side of the terminal.
        for (int standard = 0; standard <= 2; ++standard)
            ::dup2(fd, standard);
        ::close_range(3, ~0u, 0);
        char program[] = MENU_BINARY;
        char* argv[] = {program, nullptr};
        ::execve(program, argv, envp.data());
        ::_exit(127);
    }
    TerminalRun run{-1, ""};
    // Typed before the program asks: the terminal keeps the text until the prompt reads it.
    [[maybe_unused]] const auto written = ::write(terminal, typed.data(), typed.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int wait_status = 0;
    // The end of the program is looked for only when a poll brings no data, and the loop is left
    // only at the next such poll. Output written just before the exit is therefore still
    // collected.
    for (bool ended = false; std::chrono::steady_clock::now() < deadline;) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n > 0) {
                run.shown.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
        }
        if (ended)
            break;
        ended = ::waitpid(pid, &wait_status, WNOHANG) == pid;
    }
    ::close(terminal);
    // 0 means that the child is still running after the deadline, so it is killed and reaped. If
    // the loop has already reaped it, the call gives -1 and leaves wait_status as it was.
    if (::waitpid(pid, &wait_status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &wait_status, 0);
    }
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}

// Headless, the text screen is the terminal the program was given, whatever
// its streams are (a window's text screen comes with the window).
TEST_F(TextScreenTest, HeadlessTheTextScreenIsTheTerminalGivenFromATerminalAndWithPipes)
{
    write_waiting_entry("echo from the command\n");
    const std::string script = click_entry(0) + "key esc\n";

    // No MENU_CONSOLE is set here, and the line end on standard input answers the prompt.
    RunResult piped = run(script, {.stdin_text = "\n"});
    EXPECT_EQ(piped.status, 69) << piped.err;
    // Unlike in a window, the command's output arrives on the program's standard output too, ahead
    // of the prompt.
    EXPECT_EQ(piped.out, "from the command\n" + prompt);

    // run_on_a_terminal starts the binary without run(), so the script has to be put in place by
    // hand.
    write_file(io() / "script", script);
    TerminalRun on_terminal = run_on_a_terminal(environment({}), "\n");
    EXPECT_EQ(on_terminal.status, 69) << on_terminal.shown;
    // The terminal turns each line end into \r\n. The text is searched for, not compared whole,
    // because the terminal's echo of the typed line is in there as well.
    EXPECT_NE(on_terminal.shown.find("from the command\r\n Enter to continue:  \r\n"), std::string::npos)
        << on_terminal.shown;
}

}  // namespace
