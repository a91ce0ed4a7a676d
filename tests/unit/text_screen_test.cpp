// The text screen of MENU_CONSOLE=window: the program's standard streams on
// its terminal (and its output also on the streams it was given), lines
// typed there as standard input, its picture, and its clearing at each
// closegraph.
#include "platform/dos/text_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/constants.h"
#include "platform/dos/graphics.h"
#include "platform/text/text_picture.h"
#include "text_screen_fixture.h"

namespace platform {
namespace {

using text_screen_test::GivenStreams;
using text_screen_test::TextScreenTest;

// Checks that what the program writes with stdio lands on a text terminal as well as on the
// streams it was given, and that what is typed there comes back through stdin. Output cases get
// the given streams from start_over_files, write, call put_back and then compare the terminal's
// rows with the text that reached those streams. In reading cases the display's on_serve_line hook
// plays the user: it runs while a read waits, and types or asks for the end. The last cases cover
// the clearing by closegraph, the return of the streams and the exits.
TEST_F(TextScreenTest, OutputShowsOnTheTerminalAndReachesTheGivenStreamsToo)
{
    GivenStreams& given = start_over_files();
    std::puts("hello");
    // Set right before perror, as the puts above may itself change errno. perror adds its own ": "
    // to the argument, hence the two colons expected in the report.
    errno = ENOENT;
    std::perror("spawn:");
    std::printf("no line end");
    std::fflush(stdout);
    given.put_back();
    EXPECT_EQ(row(0), "hello");
    EXPECT_EQ(row(1), "spawn:: No such file or directory");
    EXPECT_EQ(row(2), "no line end");
    EXPECT_EQ(terminal().cursor(), (TextCursor{2, 11, true}));
    EXPECT_EQ(given.out(), "hello\nno line end");
    EXPECT_EQ(given.err(), "spawn:: No such file or directory\n");
}

TEST_F(TextScreenTest, ALineShowsAtOnceAndAnErrorReportAsItIsWritten)
{
    GivenStreams& given = start_over_files();
    // Not flushed by hand: were this line held back in stdout's buffer, the error report would
    // reach the terminal first and take row 0.
    std::fputs("line\n", stdout);
    std::fputs("err", stderr);
    given.put_back();
    EXPECT_EQ(row(0), "line");
    EXPECT_EQ(row(1), "err");
}

// Nobody reads the text screen back: however much the program writes, the
// writes never wait.
TEST_F(TextScreenTest, MuchOutputNeverWaits)
{
    GivenStreams& given = start_over_files();
    // With its line end each puts is 80 bytes, yet 79 characters never fill an 80-column row. So
    // the total is 20000 * 80, plus 5 for "last" and its line end, and that line end leaves "last"
    // one row above the bottom.
    const std::string line(79, 'x');
    for (int n = 0; n < 20000; ++n)
        std::puts(line.c_str());
    std::puts("last");
    given.put_back();
    EXPECT_EQ(row(23), "last");
    EXPECT_EQ(given.out().size(), 20000 * 80 + 5);
}

TEST_F(TextScreenTest, ThePictureShowsTheTerminalWhenTheDisplayIsServed)
{
    GivenStreams& given = start_over_files();
    EXPECT_FALSE(runtime().picture.text) << "made when first shown";
    std::fputs("\x1b[1;31mred\x1b[m text\n", stderr);
    TextTerminal same;
    // A terminal written to directly needs the "\r" spelled out, since no pseudo-terminal stands
    // before it to add one to the "\n".
    same.write("\x1b[1;31mred\x1b[m text\r\n");
    gfx::Screen expected(text_screen);
    draw_text_screen(same, expected);
    bool shown = false;
    display.on_serve_line = [&] {
        const gfx::Screen& picture = *runtime().picture.text;
        shown = picture.size() == text_screen && picture.pixels() == expected.pixels();
        // Typed only after the comparison, because the echoed line end would change the terminal.
        // It also lets the getc below return.
        type("\n");
    };
    std::getc(stdin);
    given.put_back();
    EXPECT_TRUE(shown);
}

// Drawn at each write, much output would take long: the picture is drawn
// when a display asks for it, from all that changed since.
TEST_F(TextScreenTest, ThePictureIsDrawnWhenADisplayAsksForItNotAtEachWrite)
{
    GivenStreams& given = start_over_files();
    Picture& picture = runtime().picture;
    std::puts("first");
    ASSERT_TRUE(picture.text_pending()) << "never drawn";
    // Keeps the pointer for the whole test: later draws go into this same screen, so its
    // generation tells whether one has happened.
    const gfx::Screen* drawn = picture.text_now();
    ASSERT_NE(drawn, nullptr);
    const std::uint64_t first = drawn->generation();
    EXPECT_FALSE(picture.text_pending());
    EXPECT_EQ(picture.text_now()->generation(), first) << "nothing changed: not drawn again";

    // With "first" above them these lines overflow the 25 rows, so the one draw that follows has
    // to cover scrolling as well as new text.
    for (int n = 0; n < 30; ++n)
        std::printf("line %d\n", n);
    EXPECT_EQ(drawn->generation(), first) << "not drawn at a write";
    EXPECT_TRUE(picture.text_pending());
    picture.text_now();
    given.put_back();
    gfx::Screen expected(text_screen);
    draw_text_screen(terminal(), expected);
    EXPECT_EQ(drawn->pixels(), expected.pixels()) << "drawn from the terminal's damage as it is now";
}

TEST_F(TextScreenTest, ALineTypedIsStandardInputAndEachReadTakesOneCharacter)
{
    GivenStreams& given = start_over_files();
    std::fputs(" Enter to continue:  ", stdout);  // no line end: shown before the wait all the same
    std::string shown_while_waiting;
    display.on_serve_line = [&] {
        // Taken before typing, so it proves the prompt was out before the wait. The prompt's two
        // blanks at the end are missing here but show up between it and the echoed "ab" later.
        shown_while_waiting = row(0);
        type("ab\n");
    };
    // A braced list is evaluated from left to right, so the array holds the characters in the
    // order they were read.
    const int read[] = {std::getc(stdin), std::getc(stdin), std::getc(stdin)};
    given.put_back();
    EXPECT_EQ(shown_while_waiting, " Enter to continue:");
    EXPECT_EQ(read[0], 'a');
    EXPECT_EQ(read[1], 'b');
    EXPECT_EQ(read[2], '\n');
    EXPECT_EQ(display.lines_served, 1) << "the rest of the line was read without waiting";
    EXPECT_EQ(row(0), " Enter to continue:  ab");
    EXPECT_EQ(given.out(), " Enter to continue:  ") << "the echo is the terminal's alone";
}

TEST_F(TextScreenTest, TheDisplayIsServedUntilALineEnds)
{
    // The count already includes the present call, so the hook types "1", then "2", then the line
    // end, and fgets returns "12\n" after three servings.
    display.on_serve_line = [this] { type(display.lines_served == 3 ? "\n" : std::to_string(display.lines_served)); };
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    EXPECT_STREQ(line, "12\n");
    EXPECT_EQ(display.lines_served, 3);
    EXPECT_EQ(display.commands_served, 0);
}

TEST_F(TextScreenTest, ClosegraphClearsIt)
{
    GivenStreams& given = start_over_files();
    registerfarbgidriver(EGAVGA_DRIVER_FAR);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    std::puts("written while graphics was open");
    closegraph();
    given.put_back();
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(terminal().cursor(), (TextCursor{0, 0, true}));
    EXPECT_EQ(given.out(), "written while graphics was open\n") << "not lost";
}

TEST_F(TextScreenTest, GoingGivesTheStreamsBack)
{
    GivenStreams& given = start_over_files();
    std::FILE* ours = stdout;
    std::fputs("buffered, not yet shown", stdout);
    // Destroying the text screen must push out the text still buffered, or it would be missing
    // before " and after" on the given stream.
    runtime().text.reset();
    std::FILE* after = stdout;
    std::fputs(" and after", stdout);
    given.put_back();
    EXPECT_NE(after, ours);
    EXPECT_FALSE(runtime().picture.text);
    EXPECT_EQ(given.out(), "buffered, not yet shown and after");
}

using TextScreenDeathTest = TextScreenTest;

TEST_F(TextScreenDeathTest, AnEndRequestWhileALineIsReadEndsTheProgram)
{
    // Asks for the end and types nothing, so the waiting read can only finish by ending the
    // process. EXPECT_EXIT runs it in a child, which leaves the test program alive.
    display.on_serve_line = [] { runtime().input.end_request = EndRequest{ExitStatus::ended, ""}; };
    EXPECT_EXIT(std::getc(stdin), testing::ExitedWithCode(69), "");
}

TEST_F(TextScreenDeathTest, ReadingWithoutADisplayEndsLikeAnExhaustedScript)
{
    // With nobody to type a line the read must not wait for ever; it ends the process with status
    // 3.
    runtime().display.reset();
    EXPECT_EXIT(std::getc(stdin), testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace platform
