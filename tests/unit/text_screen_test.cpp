// The text screen of MENU_CONSOLE=window: the program's standard streams on
// its terminal (and its output also on the streams it was given), lines
// typed there as standard input, its picture, and its clearing at each
// closegraph.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/graphics.h"
#include "platform/text_picture.h"
#include "text_screen_fixture.h"

namespace platform {
namespace {

using text_screen_test::GivenStreams;
using text_screen_test::TextScreenTest;

TEST_F(TextScreenTest, OutputShowsOnTheTerminalAndReachesTheGivenStreamsToo)
{
    GivenStreams& given = start_over_files();
    std::puts("hello");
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
    std::fputs("line\n", stdout);
    std::fputs("err", stderr);
    given.put_back();
    EXPECT_EQ(row(0), "line");
    EXPECT_EQ(row(1), "err");
}

TEST_F(TextScreenTest, ThePictureShowsTheTerminalAsItIs)
{
    const gfx::Screen& picture = *runtime().picture.text;
    EXPECT_EQ(picture.size(), text_screen);
    runtime().text->show("\x1b[1;31mred\x1b[m text");
    TextTerminal same;
    same.write("\x1b[1;31mred\x1b[m text");
    gfx::Screen expected(text_screen);
    draw_text_screen(same, expected);
    EXPECT_TRUE(picture.pixels() == expected.pixels());
}

TEST_F(TextScreenTest, ALineTypedIsStandardInputAndEachReadTakesOneCharacter)
{
    GivenStreams& given = start_over_files();
    typed_at_first_service("ab\n");
    std::fputs(" Enter to continue:  ", stdout);  // no line end: shown before the wait all the same
    display.on_serve_text = [this, typed = display.on_serve_text](TextRequest request, std::span<pollfd> ready) {
        EXPECT_EQ(row(0), " Enter to continue:") << "the prompt is shown while the program waits";
        typed(request, ready);
    };
    const int read[] = {std::getc(stdin), std::getc(stdin), std::getc(stdin)};
    given.put_back();
    EXPECT_EQ(read[0], 'a');
    EXPECT_EQ(read[1], 'b');
    EXPECT_EQ(read[2], '\n');
    EXPECT_EQ(display.served_text, std::vector<TextRequest>{TextRequest::line})
        << "the rest of the line was read without waiting";
    EXPECT_EQ(row(0), " Enter to continue:  ab");
    EXPECT_EQ(given.out(), " Enter to continue:  ") << "the echo is the terminal's alone";
}

TEST_F(TextScreenTest, TheDisplayIsServedUntilALineEnds)
{
    display.on_serve_text = [this](TextRequest, std::span<pollfd> ready) {
        EXPECT_TRUE(ready.empty()) << "nothing to wait on but the display";
        const std::size_t n = display.served_text.size();
        if (n <= 3)
            runtime().input.terminal_keys.push_back(n == 3 ? TerminalKey::named(TerminalKeyName::enter)
                                                           : TerminalKey::of(U'0' + static_cast<char32_t>(n)));
    };
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    EXPECT_STREQ(line, "12\n");
    EXPECT_EQ(display.served_text.size(), 3u);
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
    display.on_serve_text = [](TextRequest, std::span<pollfd>) {
        runtime().input.end_request = EndRequest{ExitStatus::ended, ""};
    };
    EXPECT_EXIT(std::getc(stdin), testing::ExitedWithCode(69), "");
}

TEST_F(TextScreenDeathTest, ReadingWithoutADisplayEndsLikeAnExhaustedScript)
{
    runtime().display.reset();
    EXPECT_EXIT(std::getc(stdin), testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace platform
