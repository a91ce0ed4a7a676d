// The runtime's start-up: settings, trace, the program's full path, the exit trace.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/graphics.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"
#include "platform/startup/startup.h"
#include "tests/support/fake_display.h"
#include "tests/support/fresh_runtime.h"
#include "tests/support/scratch.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;

// Starts the runtime headless with the trace at trace_path, in a death
// test's child, and checks what start-up gave: 0 when all is as it should be.
int start_and_check(const std::string& trace_path)
{
    ::setenv("MENU_DISPLAY", "headless", 1);
    ::unsetenv("MENU_SCRIPT");
    ::setenv("MENU_TRACE", trace_path.c_str(), 1);
    // The name is a writable array, as a real argv has it. start_runtime() is expected to put the
    // full path in argv[0], which is compared with /proc/self/exe below.
    char name[] = "menu";
    char* argv[] = {name, nullptr};
    platform::start_runtime(1, argv);
    char exe[PATH_MAX];
    if (::realpath("/proc/self/exe", exe) == nullptr || std::strcmp(argv[0], exe) != 0)
        return 1;
    if (!platform::runtime().display)
        return 2;
    // A null new action only reads the present one. With SIGXFSZ ignored, a write past the file
    // size limit fails with an error instead of killing the process.
    struct sigaction file_size {};
    ::sigaction(SIGXFSZ, nullptr, &file_size);
    if (file_size.sa_handler != SIG_IGN)
        return 3;
    return 0;
}

// The child can report only through its exit status: 42 when all checks passed, otherwise the
// number of the check that failed, 1 to 3. The trace is read by the parent after the child has
// ended, so it includes what is written during exit.
TEST(StartRuntime, GivesTheFullPathDisplayAndTracesTheExitStatus)
{
    ScratchDir dir;
    std::string trace = dir / "trace.txt";
    EXPECT_EXIT(
        {
            int check = start_and_check(trace);
            std::exit(check == 0 ? 42 : check);
        },
        testing::ExitedWithCode(42), "");
    std::string lines = read_file(trace);
    EXPECT_TRUE(lines.ends_with("exit 42\n")) << lines;
}

// The settings are changed in the child alone and don't leak into other tests. Its exit(0) is
// reached only if start-up accepts the bad value, and then the expected status 2 fails the test.
TEST(StartRuntime, ABadSettingEndsWithStatus2BeforeAnythingElse)
{
    ScratchDir dir;
    std::string trace = dir / "trace.txt";
    EXPECT_EXIT(
        {
            ::setenv("MENU_SCALE", "0", 1);
            start_and_check(trace);
            std::exit(0);
        },
        testing::ExitedWithCode(2), "MENU_SCALE=\"0\"");
    // The trace was asked for as well, so its absence shows that the settings are checked before
    // the trace file is opened.
    EXPECT_FALSE(std::filesystem::exists(trace));
}

struct ConsoleCase {
    const char* display;
    const char* console;
    bool text_screen;
};

// Starts the runtime headless or in a window with this MENU_CONSOLE, in a
// death test's child: whether the standard streams are then a text screen's.
bool starts_a_text_screen(const ConsoleCase& c)
{
    ::setenv("MENU_DISPLAY", c.display, 1);
    ::setenv("MENU_CONSOLE", c.console, 1);
    ::unsetenv("MENU_SCRIPT");
    ::unsetenv("MENU_TRACE");
    // Kept before start-up, because a text screen puts a stream of its own in the place of stdout.
    // Comparing the two afterwards tells whether that happened.
    std::FILE* given_out = stdout;
    char name[] = "menu";
    char* argv[] = {name, nullptr};
    platform::start_runtime(1, argv);
    return platform::runtime().text && stdout != given_out;
}

TEST(StartRuntime, MakesTheTextScreenThatTheSettingsAskFor)
{
    // The console setting alone decides: "window" gives a text screen with either display,
    // "terminal" with neither.
    const ConsoleCase cases[] = {
        {"headless", "window", true},
        {"headless", "terminal", false},
        {"window", "window", true},
        {"window", "terminal", false},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " " + c.console);
        // The comparison runs in the child and leaves as 42 or 1. _Exit ends it there without
        // running exit handlers or flushing streams.
        EXPECT_EXIT(std::_Exit(starts_a_text_screen(c) == c.text_screen ? 42 : 1), testing::ExitedWithCode(42), "");
    }
}

// Every part of the runtime changed as a run would change it; reset puts
// each back as start-up leaves it, with the settings given.
TEST(RuntimeReset, PutsEveryPartBackAsStartUpLeavesIt)
{
    test_support::FreshRuntime fresh;
    ScratchDir dir;
    platform::Runtime& rt = platform::runtime();
    // Drawn before anything else, as the number that the restarted sequence has to give again at
    // the end.
    const int first_number = dos::rand();
    rt.settings.adapter = "ega";
    test_support::install_fake_display();
    registerfarbgidriver(EGAVGA_DRIVER_FAR);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    setcolor(4);
    setbkcolor(9);
    setfillstyle(12, 3);  // fails: a result waits for graphresult
    // AX is 0 in the first call and 1 in the second, so the pointer is shown by the time of the
    // reset, which has to hide it and bring the counter back to -1.
    struct REGS r{};
    int86(0x33, &r, &r);  // reset, show
    r.AX = 1;
    int86(0x33, &r, &r);
    rt.input.keys.push_ordinary('x');
    rt.input.pointer.press(platform::left_button);
    rt.input.end_request = platform::EndRequest{platform::ExitStatus::ended, ""};
    static const unsigned char block[8] = {};
    ASSERT_NE(far_register(block, sizeof block), 0);
    // Ten bytes count as used, and the new settings allow ten in all. The farmalloc(10) after the
    // reset can therefore succeed only if this count went back to 0.
    rt.far_heap.in_use = 10;
    rt.drives.current = 3;
    rt.trace.open(dir / "old-trace");
    // Taken before the text screen is made, since making it replaces stdout and the reset has to
    // give this very stream back.
    std::FILE* given_out = stdout;
    rt.text = std::make_unique<platform::TextScreen>(rt.picture);
    rt.input.terminal_keys.push_back(platform::TerminalKey::of('x'));

    // Only three settings are given, so the others must come out at their defaults: the adapter
    // "ega" set above has to turn into "vga".
    platform::Settings s;
    s.drive_roots[3] = dir.path();
    s.trace = dir / "trace";
    s.far_heap = 10;
    rt.reset(s);

    EXPECT_EQ(rt.settings.adapter, "vga");
    EXPECT_EQ(rt.settings.trace, s.trace);
    EXPECT_FALSE(rt.display);
    EXPECT_FALSE(rt.picture.screen);
    EXPECT_EQ(rt.picture.background, 0);
    EXPECT_FALSE(rt.picture.overlay.visible);
    EXPECT_TRUE(rt.input.keys.empty());
    EXPECT_TRUE(rt.input.terminal_keys.empty());
    EXPECT_FALSE(rt.text);
    EXPECT_FALSE(rt.picture.text);
    EXPECT_EQ(stdout, given_out) << "the standard streams given back";
    EXPECT_EQ(rt.input.pointer.held, 0u);
    EXPECT_FALSE(rt.input.end_request);
    EXPECT_FALSE(rt.graphics.driver_registered);
    // The failed setfillstyle() left an error waiting, and graphresult() would return it here if
    // the reset had kept it.
    EXPECT_EQ(graphresult(), 0);
    EXPECT_EQ(rt.graphics.set.colour, 15);
    EXPECT_EQ(rt.mouse.counter, -1);
    // The block had a segment other than 0 when it was registered. A segment of 0 now means that
    // the table no longer knows it.
    EXPECT_EQ(FP_SEG(block), 0) << "the far table is empty";
    void* whole = farmalloc(10);
    EXPECT_NE(whole, nullptr) << "the heap is whole again";
    farfree(whole);
    // The current drive goes from 3 back to 2, although the new settings give a directory for
    // drive 3: having a directory doesn't select a drive.
    EXPECT_EQ(platform::current_drive(), 2);
    EXPECT_EQ(platform::drive_directory(3), dir.path().string());
    EXPECT_EQ(dos::rand(), first_number) << "the sequence starts again";
    // This line must land nowhere. The old trace is closed, and the reset doesn't open the new
    // one.
    platform::trace("after the reset");
    EXPECT_EQ(read_file(dir / "old-trace"), "") << "the trace is closed";
    EXPECT_FALSE(std::filesystem::exists(dir / "trace")) << "start-up opens it";
}

}  // namespace
