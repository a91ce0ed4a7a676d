// The headless display's timing of script steps, driven request by request
// as the program's input services would call it.
#include <ostream>

#include <gtest/gtest.h>


#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "trace_fixture.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text_screen.h"
#include "platform/headless/headless_display.h"
#include "platform/processes/pty_session.h"
#include "platform/startup/startup.h"
#include "tests/support/fresh_runtime.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

constexpr auto mr = InputRequest::mouse_reading;
constexpr auto kt = InputRequest::key_test;
constexpr auto kr = InputRequest::key_read;
constexpr auto mo = InputRequest::mouse_other;

// The result is used as text for failure messages. A value outside the four enumerators falls
// through the switch to "?".
const char* name_of(InputRequest r)
{
    switch (r) {
    case InputRequest::mouse_reading: return "mouse reading";
    case InputRequest::key_test: return "key test";
    case InputRequest::key_read: return "key read";
    case InputRequest::mouse_other: return "mouse other";
    }
    return "?";
}

// Members are built in declaration order and destroyed in reverse, so fresh_ is set up before dir
// and outlives it. The displays made here work on runtime().input and runtime().picture, so a test
// can change those after making its display and the next request works with the change.
class Headless : public testing::Test {
protected:

    // A parse error fails the test through EXPECT_TRUE but does not stop it: the display is still
    // built, from whatever steps the parser returned. Relative snapshot names are resolved against
    // dir.
    HeadlessDisplay display_of(std::string_view text) const
    {
        auto parsed = script::parse(text);
        EXPECT_TRUE(parsed.errors.empty()) << text;
        return HeadlessDisplay(std::move(parsed.steps), dir.path(), runtime().input, runtime().picture);
    }
    // The display of this script as the runtime's, for the input services.
    HeadlessDisplay& installed(std::string_view text) const
    {
        auto display = std::make_unique<HeadlessDisplay>(display_of(text));
        // The reference is taken before ownership moves to the runtime. It stays valid until
        // runtime().display is replaced.
        HeadlessDisplay& d = *display;
        runtime().display = std::move(display);
        return d;
    }
    // A 4 x 2 screen: pixel (1, 0) colour 10, the rest 0, shown on background 3.
    static void small_screen()
    {
        runtime().picture.screen = std::make_unique<gfx::Screen>(gfx::Size{4, 2});
        runtime().picture.screen->set({1, 0}, 10);
        runtime().picture.background = 3;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    // Copies the queued codes, oldest first, without taking them out, so checking the queue does
    // not change what the display sees next.
    std::vector<int> keys() const
    {
        return {runtime().input.keys.codes.begin(), runtime().input.keys.codes.end()};
    }

    test_support::FreshRuntime fresh_;
    test_support::ScratchDir dir;
};

struct Expect {
    InputRequest request;
    std::size_t taken;       // steps taken after this request
    gfx::Point position;
};

TEST_F(Headless, MouseStepIsSeenByAReadingBeforeTheNextIsTaken)
{
    // The fourth request finds the second move still unseen, so it takes nothing: its reading
    // marks that move as seen, and the third move comes with the fifth request. The count stays at
    // 2 over requests two to four.
    auto d = display_of("move 10 20\nmove 30 40\nmove 50 60\n");
    const Expect expected[] = {
        {mr, 1, {10, 20}},  // taken, and seen by the reading that follows
        {mo, 2, {30, 40}},
        {mo, 2, {30, 40}},  // not yet seen: the third waits
        {mr, 2, {30, 40}},  // this reading sees it
        {kt, 3, {50, 60}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("request " + std::to_string(i) + ": " + name_of(expected[i].request));
        d.serve(expected[i].request);
        EXPECT_EQ(d.steps_taken(), expected[i].taken);
        EXPECT_EQ(runtime().input.pointer.position, expected[i].position);
    }
}

TEST_F(Headless, ClickPressesAndReleasesEachForItsOwnReading)
{
    // A click unfolds into a move, a press and a release, each taken by its own request. The
    // reading between the two key tests sees the press, which lets the release follow. The later
    // move to (9, 9) has to wait, so the position is still (5, 6) at the end.
    auto d = display_of("click 5 6\nmove 9 9\n");
    d.serve(mr);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{5, 6}));
    EXPECT_EQ(runtime().input.pointer.held, 0u);
    d.serve(kt);
    EXPECT_EQ(runtime().input.pointer.held, left_button);
    d.serve(mr);
    EXPECT_EQ(runtime().input.pointer.take_reading(), left_button);
    d.serve(kt);
    EXPECT_EQ(runtime().input.pointer.held, 0u);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{5, 6}));
    EXPECT_EQ(runtime().input.pointer.releases[0].count, 1);
}

TEST_F(Headless, UpAloneReleasesEveryHeldButtonAndUpNamedOnlyThatOne)
{
    auto d = display_of("down left\ndown right\ndown middle\nup right\nup\n");
    // Held buttons form a bit mask: left is 1, right 2 and middle 4. The three presses add up to
    // 1, 3 and 7, "up right" takes 2 away to leave 5, and the bare "up" clears the rest. Each
    // reading both takes a step and sees it, so five readings run the whole script.
    const unsigned held_after[] = {1, 3, 7, 5, 0};
    for (unsigned held : held_after) {
        d.serve(mr);
        EXPECT_EQ(runtime().input.pointer.held, held) << "after step " << d.steps_taken();
    }
}

TEST_F(Headless, KeyStepQueuesAtOnceAndLaterMouseStepsGoAhead)
{
    auto d = display_of("key f1\nmove 7 8\n");
    d.serve(mr);
    // F1 is an extended key: it goes into the queue as two codes, a 0 and then the scan code 59.
    // Both come from the one key step.
    EXPECT_EQ(keys(), (std::vector<int>{0, 59}));
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{0, 0})) << "one step a request";
    d.serve(kt);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{7, 8}));
    EXPECT_EQ(keys(), (std::vector<int>{0, 59})) << "the key still waits to be read";
}

TEST_F(Headless, KeyStepsComeOneARequest)
{
    // A step may queue several codes: "type bc" is one step and adds both letters in one request.
    // The second step does not wait for the first one's key to be read.
    auto d = display_of("type a\ntype bc\n");
    d.serve(kt);
    EXPECT_EQ(keys(), (std::vector<int>{'a'}));
    d.serve(kt);
    EXPECT_EQ(keys(), (std::vector<int>{'a', 'b', 'c'}));
}

TEST_F(Headless, MouseStepCountsAsSeenWhenTheProgramOnlyLooksAtKeys)
{
    // A key test loop with no mouse reading (the blanker's).
    auto d = display_of("move 1 1\nmove 2 2\ntype a\n");
    // The first key test takes the first move. The second comes with no mouse reading in between,
    // so that move counts as seen and the next one goes. A mouse_other request would not have this
    // effect; without it, a loop that never reads the mouse would hold the script up for good.
    d.serve(kt);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{1, 1}));
    d.serve(kt);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{2, 2}));
    d.serve(kt);
    EXPECT_EQ(keys(), (std::vector<int>{'a'}));
}

TEST_F(Headless, WaitingForAKeyTakesTheStepsUpToIt)
{
    auto d = display_of("move 1 1\ndown\npolls 1000000\ntype x\nmove 4 4\n");
    int requests = 0;
    // A key read can be satisfied by nothing but a key, so it passes over the million polls
    // instead of counting them down. The cap of 10 requests turns a display that does count them
    // into a failed check, not an endless loop.
    while (runtime().input.keys.empty() && requests < 10) {
        d.serve(kr);
        ++requests;
    }
    EXPECT_EQ(keys(), (std::vector<int>{'x'}));
    EXPECT_EQ(runtime().input.pointer.held, left_button);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{1, 1})) << "the step after the key waits";
}

// One row of the polls table: a step "polls n", the requests to send and the request at which the
// key must show up. PrintTo is found by googletest through the argument's type, so a failing case
// prints its name instead of raw bytes.
struct PollsCase {
    const char* name;
    unsigned long long n;
    std::vector<InputRequest> pattern;  // one poll's requests, repeated
    int key_at;                          // the request (from 1) that brings the key
    friend void PrintTo(const PollsCase& c, std::ostream* os) { *os << c.name; }
};

class PollsStep : public Headless, public testing::WithParamInterface<PollsCase> {};

TEST_P(PollsStep, LetsThatManyPollsGoBy)
{
    const auto& c = GetParam();
    // The key step behind the polls step marks its end: the request that queues the 'a' is the
    // first one no longer held back.
    auto d = display_of("polls " + std::to_string(c.n) + "\ntype a\n");
    int request = 0;
    // The count goes up after each request is served, so on leaving the loop it is the number,
    // from 1, of the request that brought the key. The cap of 1000 ends the loop if no key comes.
    while (runtime().input.keys.empty() && request < 1000) {
        d.serve(c.pattern[request % c.pattern.size()]);
        ++request;
    }
    EXPECT_EQ(request, c.key_at);
}

const PollsCase polls_cases[] = {
    // The menu's poll loop: a reading and a key test per pass. The key comes
    // with the reading of pass N + 1, after N whole passes.
    {"PollLoop3", 3, {mr, kt}, 7},
    {"PollLoop1", 1, {mr, kt}, 3},
    {"PollLoop0", 0, {mr, kt}, 1},
    // A key test alone is a poll of its own.
    {"KeyTests2", 2, {kt}, 3},
    // Readings only (a release loop).
    {"Readings4", 4, {mr}, 5},
    // Other driver requests are no polls.
    {"OtherRequestsDoNotCount", 2, {mr, mo, mo}, 7},
};

INSTANTIATE_TEST_SUITE_P(Headless, PollsStep, testing::ValuesIn(polls_cases), test_support::CaseName());

TEST_F(Headless, SnapWritesTheScreenAsShownInTheScriptsDirectory)
{
    trace_test::TraceCapture trace;
    small_screen();
    // A snapshot does not use up its request: the same key test writes the file and goes on to
    // queue esc, code 27. The trace names the file as the script wrote it, without the directory.
    auto d = display_of("snap shot.txt\nkey esc\n");
    d.open({4, 2});
    d.serve(kt);
    EXPECT_EQ(test_support::read_file(dir / "shot.txt"), "3a33\n3333\n");
    EXPECT_EQ(trace.text(), "snap \"shot.txt\"\n");
    EXPECT_EQ(keys(), (std::vector<int>{27})) << "the step after the snap is taken too";
}

TEST_F(Headless, SnapWaitsForTheKeyboardQueueToEmpty)
{
    small_screen();
    auto d = display_of("type a\nsnap s.txt\ntype b\n");
    d.open({4, 2});
    d.serve(mr);
    d.serve(kt);
    d.serve(mr);
    EXPECT_FALSE(exists("s.txt"));
    // The snap is held as long as the 'a' is unread, whichever kind of request arrives. Taking the
    // key out by hand stands for the program reading it, and the next request writes the file.
    runtime().input.keys.pop();
    d.serve(kt);
    EXPECT_TRUE(exists("s.txt"));
}

TEST_F(Headless, SnapWaitsForTheLastMouseStepToBeSeen)
{
    small_screen();
    auto d = display_of("move 1 1\nsnap s.txt\ntype b\n");
    d.open({4, 2});
    d.serve(mo);  // the move is taken here
    d.serve(mo);
    EXPECT_FALSE(exists("s.txt"));
    // A reading marks the move as seen only after the steps for this request have been dealt with.
    // The snapshot therefore comes with the following request, when the program has had a chance
    // to act on the move.
    d.serve(mr);  // ... and seen by this reading
    EXPECT_FALSE(exists("s.txt"));
    d.serve(mo);
    EXPECT_TRUE(exists("s.txt"));
}

TEST_F(Headless, SnapWaitsForGraphicsToBeOpen)
{
    // Whether graphics is open is judged by picture.screen being set at the moment of the request:
    // this test never calls open on the display, and the snapshot is still written once a screen
    // exists. A held snap also holds the steps behind it, which keeps the script in order.
    auto d = display_of("snap s.txt\ntype b\n");
    d.serve(kt);  // no screen: graphics is not open
    EXPECT_FALSE(exists("s.txt"));
    small_screen();
    runtime().picture.screen.reset();  // open, then closed again
    d.serve(kt);
    EXPECT_FALSE(exists("s.txt"));
    EXPECT_TRUE(keys().empty()) << "the step after the snap waits too";
    small_screen();
    d.serve(kt);
    EXPECT_TRUE(exists("s.txt"));
    EXPECT_EQ(keys(), (std::vector<int>{'b'}));
}

TEST_F(Headless, ViewDrawsThePointerInAndSnapLeavesItOut)
{
    small_screen();
    PointerOverlay& overlay = runtime().picture.overlay;
    overlay.visible = true;
    overlay.position = {2, 1};
    // A screen mask of all ones keeps the pixels below the pointer, and the set bit in the cursor
    // mask then inverts one of them. The pixel at (2, 1) holds colour 0, so it becomes 15 and
    // prints as f. The inversion works on the stored colour, not on the background 3 shown for it,
    // which would give 12, a c.
    overlay.shape.screen_mask.fill(0xFFFF);
    overlay.shape.cursor_mask[0] = 0x8000;  // inverts the hot spot's pixel only
    auto d = display_of("snap s.txt\nview v.txt\ntype b\n");
    d.open({4, 2});
    d.serve(kt);
    EXPECT_EQ(test_support::read_file(dir / "s.txt"), "3a33\n3333\n");
    EXPECT_EQ(test_support::read_file(dir / "v.txt"), "3a33\n33f3\n");
}

TEST_F(Headless, SnapToAnAbsolutePathAndAPngName)
{
    test_support::ScratchDir elsewhere;
    small_screen();
    // An absolute name is used as it stands, while "b.png" lands in the script's directory. The
    // ending of the name selects the format: a PNG file has the letters PNG in its second to
    // fourth bytes.
    auto d = display_of("snap " + (elsewhere / "a.txt").string() + "\nsnap b.png\ntype b\n");
    d.open({4, 2});
    d.serve(kt);
    EXPECT_EQ(test_support::read_file(elsewhere / "a.txt"), "3a33\n3333\n");
    EXPECT_EQ(test_support::read_file(dir / "b.png").substr(1, 3), "PNG");
}

TEST_F(Headless, SnapThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
    trace_test::TraceCapture trace;
    small_screen();
    auto d = display_of("snap no/such/dir/s.txt\ntype b\n");
    d.open({4, 2});
    // The failure goes to standard error, so that is captured around the one request. The trace
    // stays empty because a snap line is written there for a finished snapshot, and the key step
    // still follows in the same request.
    testing::internal::CaptureStderr();
    d.serve(kt);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no/such/dir/s.txt"), std::string::npos) << err;
    EXPECT_EQ(trace.text(), "") << "no snapshot was written";
    EXPECT_EQ(keys(), (std::vector<int>{'b'}));
}

TEST_F(Headless, SleepAndToneReturnAtOnceAndTakeNoStep)
{
    auto d = display_of("type a\n");
    // The elapsed time is the check that no real waiting happens: a 60 second sleep has to be over
    // within one second. A negative time and a tone of 0 must return just the same.
    const auto start = std::chrono::steady_clock::now();
    d.sleep(60000);
    d.sleep(-5);
    d.tone(80);
    d.tone(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(d.steps_taken(), 0u) << "a wait is no input request";
    EXPECT_TRUE(keys().empty());
}

TEST_F(Headless, TheDisplayOnlyAsksForTheEnd)
{
    auto d = display_of("");
    // Serving a request with nothing left in the script leaves an end request in the input state
    // and returns. The process exits in take_input, as the death tests below show, so serve can be
    // tested here without a child process.
    d.serve(mr);
    const auto& end = runtime().input.end_request;
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, ExitStatus::script_exhausted);
    EXPECT_EQ(end->message, "input script exhausted");
}

// While the text screen is shown: a 2 x 1 text picture, pixel (1, 0) colour 7.
class HeadlessText : public Headless {
protected:
    // The base fixture is complete before this body runs, so the text picture goes into the
    // runtime that this test uses.
    HeadlessText()
    {
        runtime().picture.text = std::make_unique<gfx::Screen>(gfx::Size{2, 1});
        runtime().picture.text->set({1, 0}, 7);
    }
    static std::vector<TerminalKey> typed() { return runtime().input.terminal_keys; }
    // Runs the text through the shell on a pseudo-terminal. A failed start gives null, which is
    // reported here but cannot stop the test from a function that returns a value, so callers
    // repeat the check with ASSERT_TRUE.
    static std::unique_ptr<PtySession> command(const std::string& shell_command)
    {
        auto session = PtySession::start("/bin/sh", {"/bin/sh", "-c", shell_command}, InheritedDescriptors{});
        EXPECT_TRUE(session) << shell_command;
        return session;
    }
    // Serves the command as the platform does, reading its output, until it
    // has ended; how many requests that took.
    static int serve_to_its_end(HeadlessDisplay& d, PtySession& running)
    {
        // The count shows how the display waits: a small one means that serve_text blocks on the
        // wait set until something happens, a large one that it returns at once and spins.
        int requests = 0;
        for (std::string output; !running.status() && requests < 1000; ++requests) {
            running.read_output(output);
            d.serve_text(wait_set_of(running));
        }
        return requests;
    }
};

TEST_F(HeadlessText, KeyStepsGoToTheTerminalOneARequest)
{
    auto d = display_of("type ab\nkey enter\nkey up\nkey ctrl-c\n");
    // One request delivers both letters of "type ab", since they are one step. The three after it
    // bring enter, up and ctrl-c, the last as the plain control code 3.
    d.serve_line();
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('a'), TerminalKey::of('b')}));
    for (int request = 0; request < 3; ++request)
        d.serve_line();
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('a'), TerminalKey::of('b'),
                                                 TerminalKey::named(TerminalKeyName::enter),
                                                 TerminalKey::named(TerminalKeyName::up), TerminalKey::of(3)}));
    EXPECT_TRUE(keys().empty()) << "nothing for the menu's keyboard queue";
    EXPECT_FALSE(runtime().input.end_request);
}

TEST_F(HeadlessText, PollsStepsPassAndMouseStepsWaitForTheMenu)
{
    // Polls mean nothing to a program that waits for a line, so that step is passed over at once.
    // The click cannot be delivered here, and "type y" may not overtake it, so the wait could
    // never end: the display asks for the end with a message of its own.
    auto d = display_of("polls 1000\ntype x\nclick 1 1\ntype y\n");
    d.serve_line();
    d.serve_line();
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('x')}));
    EXPECT_EQ(d.steps_taken(), 2u) << "the click waits";
    const auto& end = runtime().input.end_request;
    ASSERT_TRUE(end) << "no line can come before the click";
    EXPECT_EQ(end->status, ExitStatus::script_exhausted);
    EXPECT_EQ(end->message, "input script exhausted: a mouse step waits while the text screen waits for a line");

    // With the end request cleared, the same display carries on. The click was left in the script,
    // so the menu's next reading gets its move.
    runtime().input.end_request.reset();
    d.serve(mr);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{1, 1})) << "the menu's reading sees it";
}

// A click while a command runs is the menu's, once it is back.
TEST_F(HeadlessText, AMouseStepWhileACommandRunsWaitsForTheMenu)
{
    auto d = display_of("click 7 8\n");
    auto running = command("true");
    ASSERT_TRUE(running);
    serve_to_its_end(d, *running);
    EXPECT_EQ(d.steps_taken(), 0u);
    // This one reading takes just the move of the click, which is why the count is 1 and the press
    // is not checked.
    d.serve(mr);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{7, 8}));
    EXPECT_EQ(d.steps_taken(), 1u);
}

TEST_F(HeadlessText, SnapShowsTheTextScreenWhileTheProgramWaitsForALine)
{
    trace_test::TraceCapture trace;
    auto d = display_of("snap t.txt\nview v.txt\ntype a\n");
    d.serve_line();
    EXPECT_EQ(test_support::read_file(dir / "t.txt"), "07\n");
    EXPECT_EQ(test_support::read_file(dir / "v.txt"), "07\n") << "no pointer on the text screen";
    // A view is traced with the word snap too. Both snapshots and the key step are served by the
    // single line request.
    EXPECT_EQ(trace.text(), "snap \"t.txt\"\nsnap \"v.txt\"\n");
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('a')}));
}

TEST_F(HeadlessText, ALineAskedForWithTheScriptDoneEndsTheRun)
{
    auto d = display_of("type a\n");
    d.serve_line();
    EXPECT_FALSE(runtime().input.end_request) << "the key came";
    // The 'a' is still in terminal_keys at this point, yet the run ends. Unread terminal keys do
    // not hold the end back the way codes in the menu's keyboard queue do.
    d.serve_line();
    const auto& end = runtime().input.end_request;
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, ExitStatus::script_exhausted);
    EXPECT_EQ(end->message, "input script exhausted");
}

TEST_F(HeadlessText, WhileACommandRunsASnapWaitsForItsEndAndTheDisplayWaitsForTheCommand)
{
    auto d = display_of("snap t.txt\ntype a\n");
    auto running = command("sleep 0.3");
    ASSERT_TRUE(running);
    // The command sleeps for 0.3 seconds without output. A display that waits on the command needs
    // very few requests for that, one that polls would need many.
    EXPECT_LE(serve_to_its_end(d, *running), 3) << "waited for its end, not in a loop";
    EXPECT_FALSE(exists("t.txt"));
    EXPECT_TRUE(typed().empty()) << "the step after the snap waits too";
    EXPECT_FALSE(runtime().input.end_request);
    d.serve_line();
    EXPECT_TRUE(exists("t.txt"));
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('a')}));
}

// The command counts for a while before it reads: the key waits for the read.
TEST_F(HeadlessText, AKeyStepWaitsForTheCommandToFallAsleep)
{
    auto d = display_of("type a\n");
    // The loop keeps the shell busy long enough for the first request to find it at work. After
    // that, "read line" blocks on the terminal and the command falls asleep.
    auto running = command("i=0; while [ $i -lt 200000 ]; do i=$((i+1)); done; read line");
    ASSERT_TRUE(running);
    d.serve_text(wait_set_of(*running));
    EXPECT_TRUE(typed().empty()) << "at work";
    // The deadline is generous because the length of the counting loop depends on the machine. It
    // only bounds the failing case: the loop stops as soon as the key arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (typed().empty() && std::chrono::steady_clock::now() < deadline)
        d.serve_text(wait_set_of(*running));
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('a')}));
    EXPECT_TRUE(running->asleep()) << "it reads now";
}

// The wait set alone says what "asleep" is: a key step waits while the
// command is at work and goes once it has been asleep for a moment; a snap
// waits while anything runs.
TEST_F(HeadlessText, AKeyStepWaitsUntilTheWaitSetsCommandHasBeenAsleepAMoment)
{
    auto d = display_of("type a\nsnap t.txt\n");
    bool asleep = false;
    WaitSet waits;
    // The callback captures the flag by reference, so setting asleep later changes what the same
    // wait set reports. No process is involved, which leaves the timing to the display alone.
    waits.command_asleep = [&] { return asleep; };
    d.serve_text(waits);
    d.serve_text(waits);
    EXPECT_TRUE(typed().empty()) << "at work";
    asleep = true;
    // The clock is read before the first request that can find the command asleep. The measured
    // time therefore includes the display's whole waiting period and cannot come out shorter than
    // asleep_check_ms for a correct display.
    const auto since = std::chrono::steady_clock::now();
    for (int request = 0; typed().empty() && request < 1000; ++request)
        d.serve_text(waits);
    EXPECT_EQ(typed(), (std::vector<TerminalKey>{TerminalKey::of('a')}));
    EXPECT_GE(std::chrono::steady_clock::now() - since,
              std::chrono::milliseconds(HeadlessDisplay::asleep_check_ms));
    d.serve_text(waits);
    EXPECT_FALSE(exists("t.txt")) << "the command still runs";
    // A line request means that no command is running any more, so the snap that serve_text held
    // back is now written.
    d.serve_line();
    EXPECT_TRUE(exists("t.txt"));
}

TEST_F(HeadlessText, ACommandRunningWithTheScriptDoneIsWaitedFor)
{
    auto d = display_of("");
    auto running = command("sleep 0.1");
    ASSERT_TRUE(running);
    EXPECT_LE(serve_to_its_end(d, *running), 3);
    EXPECT_FALSE(runtime().input.end_request) << "the command may end by itself";
}

using HeadlessDeathTest = Headless;

TEST_F(HeadlessDeathTest, NoScriptEndsTheRunAtTheFirstRequest)
{
    installed("");
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
    // pattern is anchored at both ends: the message must be all that reaches standard error.
    EXPECT_EXIT(take_input(mr), testing::ExitedWithCode(3), "^menu: input script exhausted\n$");
}

TEST_F(HeadlessDeathTest, RunEndsOnceTheLastMouseStepHasBeenSeen)
{
    installed("move 1 1\n");
    EXPECT_EXIT(
        {
            take_input(mr);
            std::fputs("after the reading\n", stderr);
            take_input(kt);
        },
        testing::ExitedWithCode(3), "after the reading\nmenu: input script exhausted");
}

TEST_F(HeadlessDeathTest, RunEndsOnlyWhenTheQueuedKeysHaveBeenRead)
{
    installed("type a\n");
    EXPECT_EXIT(
        {
            take_input(kt);
            take_input(kt);
            std::fputs("key still queued\n", stderr);
            runtime().input.keys.pop();
            take_input(kt);
        },
        testing::ExitedWithCode(3), "key still queued\nmenu: input script exhausted");
}

TEST_F(HeadlessDeathTest, RunEndsRightAfterTheLastSnapshot)
{
    small_screen();
    // Opening goes through the returned reference, as the runtime now owns the display. One
    // request both writes the snapshot and ends the run. The child process writes it, and the
    // parent sees it because both use the same directory.
    installed("snap last.txt\n").open({4, 2});
    EXPECT_EXIT(take_input(kt), testing::ExitedWithCode(3), "input script exhausted");
    EXPECT_TRUE(exists("last.txt"));
}

TEST_F(HeadlessDeathTest, ProgramThatNeverReadsItsKeysIsEndedToo)
{
    installed("type a\n");
    EXPECT_EXIT(
        {
            for (long i = 0; i < HeadlessDisplay::stalled_request_limit + 10; ++i)
                take_input(mr);
        },
        testing::ExitedWithCode(3), "input script exhausted: the program leaves keys unread");
}

TEST_F(HeadlessDeathTest, MalformedScriptEndsWithStatus2NamingTheLine)
{
    test_support::write_file(dir / "bad.script", "move 1 1\n\nkey nokey\nclick 1\n");
    Settings s;
    s.display = DisplayKind::headless;
    s.script = dir / "bad.script";
    EXPECT_EXIT(make_headless_display(s, runtime().input, runtime().picture), testing::ExitedWithCode(2),
                "line 3: unknown key \"nokey\"\n.*line 4: ");
}

TEST_F(HeadlessDeathTest, MissingScriptEndsWithStatus2)
{
    Settings s;
    s.display = DisplayKind::headless;
    s.script = dir / "missing.script";
    EXPECT_EXIT(make_headless_display(s, runtime().input, runtime().picture), testing::ExitedWithCode(2), "missing.script");
}

TEST_F(Headless, ScriptFileIsReadWholeAndSnapshotsGoBesideIt)
{
    test_support::write_file(dir / "run.script", "# start\nsnap out.txt\ntype q\n");
    Settings s;
    s.display = DisplayKind::headless;
    s.script = dir / "run.script";
    // The display is made from the settings alone, so the directory for out.txt comes from the
    // script's own path. The screen is created afterwards and still appears in the snapshot, since
    // the display looks at the runtime's picture when the step is taken.
    auto d = make_display(s);
    small_screen();
    d->open({4, 2});
    d->serve(kt);
    EXPECT_TRUE(exists("out.txt"));
    EXPECT_EQ(keys(), (std::vector<int>{'q'}));
}

}  // namespace
}  // namespace platform
