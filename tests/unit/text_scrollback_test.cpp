// The text screen's lines kept from above its top: scrolled back and forth
// by Shift+PgUp, Shift+PgDn and the wheel, back at the bottom on any other
// key, none for a full-screen program's alternate screen.
#include "platform/text_terminal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/constants.h"

namespace platform {

void PrintTo(const TextCursor& c, std::ostream* os);

namespace {

constexpr int rows = 25;
constexpr int columns = 80;
constexpr KeyModifiers shift{.shift = true};
const TerminalKey back_a_page = TerminalKey::named(TerminalKeyName::page_up, shift);
const TerminalKey forth_a_page = TerminalKey::named(TerminalKeyName::page_down, shift);
const TerminalKey wheel_up = TerminalKey::named(TerminalKeyName::wheel_up);
const TerminalKey wheel_down = TerminalKey::named(TerminalKeyName::wheel_down);

std::string row_text(const TextTerminal& t, int row)
{
    std::string text;
    for (int column = 0; column < columns; ++column) {
        const char32_t c = t.cell(row, column).character;
        text += c < 128 ? static_cast<char>(c) : '?';
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

// "line 0" ... "line N-1", each ended, as ls writes its listing: the
// cursor then waits on the empty bottom row, and N - 24 lines are kept.
void write_lines(TextTerminal& t, int n, int first = 0)
{
    for (int i = first; i < first + n; ++i)
        t.write("line " + std::to_string(i) + "\r\n");
}

TEST(TextScrollback, ShiftPgUpAndPgDnShowTheLinesThatScrolledOffAPageAtATime)
{
    TextTerminal t;
    write_lines(t, 100);
    ASSERT_EQ(t.kept_lines(), 76u);
    EXPECT_EQ(row_text(t, 0), "line 76");

    struct Step {
        TerminalKey key;
        int back;             // lines shown from above the screen
        std::string top;      // row 0 then
        std::string bottom;   // row 24 then
    };
    const Step steps[] = {
        {back_a_page, 24, "line 52", "line 76"},
        {back_a_page, 48, "line 28", "line 52"},
        {back_a_page, 72, "line 4", "line 28"},
        {back_a_page, 76, "line 0", "line 24"},  // the oldest line at the top, no further
        {back_a_page, 76, "line 0", "line 24"},
        {forth_a_page, 52, "line 24", "line 48"},
        {wheel_down, 49, "line 27", "line 51"},
        {wheel_up, 52, "line 24", "line 48"},
        {forth_a_page, 28, "line 48", "line 72"},
        {forth_a_page, 4, "line 72", "line 96"},
        {forth_a_page, 0, "line 76", ""},  // the bottom, no further
        {forth_a_page, 0, "line 76", ""},
    };
    for (const Step& s : steps) {
        t.press(s.key);
        SCOPED_TRACE(s.top);
        EXPECT_EQ(t.scrolled_back(), s.back);
        EXPECT_EQ(row_text(t, 0), s.top);
        EXPECT_EQ(row_text(t, 24), s.bottom);
    }
    EXPECT_EQ(t.take_output(), "") << "the program gets none of these keys";
}

TEST(TextScrollback, TheCursorIsNotShownWhileScrolledBackPastIt)
{
    TextTerminal t;
    write_lines(t, 30);
    t.write("$ ");
    EXPECT_EQ(t.cursor(), (TextCursor{24, 2, true}));
    t.press(wheel_up);
    EXPECT_EQ(t.cursor(), (TextCursor{27, 2, false}));
    t.press(wheel_down);
    EXPECT_EQ(t.cursor(), (TextCursor{24, 2, true}));
}

// Every key but the two that scroll goes back to the bottom, and then to
// the program as always.
TEST(TextScrollback, AnyOtherKeyGoesBackToTheBottomAndReachesTheProgram)
{
    struct Case {
        const char* name;
        TerminalKey key;
        std::string sent;
    };
    const Case cases[] = {
        {"a letter", TerminalKey::of(U'q'), "q"},
        {"Enter", TerminalKey::named(TerminalKeyName::enter), "\r"},
        {"PgUp", TerminalKey::named(TerminalKeyName::page_up), "\x1b[5~"},
        {"Ctrl+PgUp", TerminalKey::named(TerminalKeyName::page_up, {.ctrl = true}), "\x1b[5;5~"},
        {"Shift+Up", TerminalKey::named(TerminalKeyName::up, shift), "\x1b[1;2A"},
        {"Ctrl-C", TerminalKey::of(U'\x03'), "\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTerminal t;
        write_lines(t, 60);
        t.press(back_a_page);
        ASSERT_EQ(t.scrolled_back(), 24);
        t.press(c.key);
        EXPECT_EQ(t.scrolled_back(), 0);
        EXPECT_EQ(row_text(t, 0), "line 36");
        EXPECT_EQ(t.take_output(), c.sent);
    }
}

TEST(TextScrollback, KeepsTheLastThousandLines)
{
    ASSERT_GE(text_scrollback_lines, 1000);
    TextTerminal t;
    const int written = text_scrollback_lines + rows + 500;
    write_lines(t, written);
    EXPECT_EQ(t.kept_lines(), static_cast<std::size_t>(text_scrollback_lines));
    for (int page = 0; page < written / (rows - 1) + 1; ++page)
        t.press(back_a_page);
    EXPECT_EQ(t.scrolled_back(), text_scrollback_lines);
    EXPECT_EQ(row_text(t, 0), "line " + std::to_string(written - (rows - 1) - text_scrollback_lines));
}

TEST(TextScrollback, OutputWhileScrolledBackLeavesTheLinesShownInPlace)
{
    TextTerminal t;
    write_lines(t, 60);
    t.press(back_a_page);
    EXPECT_EQ(row_text(t, 0), "line 12");
    write_lines(t, 5, 60);
    EXPECT_EQ(t.scrolled_back(), 29);
    EXPECT_EQ(row_text(t, 0), "line 12");
    EXPECT_EQ(row_text(t, 24), "line 36");
}

TEST(TextScrollback, KeptLinesKeepTheirColours)
{
    TextTerminal t;
    t.write("\x1b[1;31;44mred on blue\x1b[m\r\n");
    write_lines(t, 24);
    t.press(wheel_up);
    EXPECT_EQ(row_text(t, 0), "red on blue");
    const TextCell c = t.cell(0, 0);
    EXPECT_EQ(c.foreground, 12) << "bright red";
    EXPECT_EQ(c.background, 1) << "blue";
    EXPECT_EQ(t.cell(0, 79), TextCell{}) << "a short line's end is blank";
}

// A full-screen program draws its own screen: its lines are not kept, and
// the keys that scroll are the program's there; the wheel does nothing.
TEST(TextScrollback, TheAlternateScreenKeepsNoLinesAndItsKeysAreTheProgramsOwn)
{
    TextTerminal t;
    write_lines(t, 30);
    t.press(wheel_up);
    ASSERT_EQ(t.scrolled_back(), 3);
    t.write("\x1b[?1049h");
    EXPECT_EQ(t.scrolled_back(), 0) << "the program's screen is shown";
    write_lines(t, 100, 1000);
    EXPECT_EQ(t.kept_lines(), 6u) << "only the main screen's";
    t.press(back_a_page);
    t.press(wheel_up);
    EXPECT_EQ(t.scrolled_back(), 0);
    EXPECT_EQ(t.take_output(), "\x1b[5;2~");
    t.write("\x1b[?1049l");
    t.press(wheel_up);
    EXPECT_EQ(t.scrolled_back(), 3) << "the main screen's kept lines again";
    EXPECT_EQ(row_text(t, 0), "line 3");
}

TEST(TextScrollback, ClearKeepsNoLines)
{
    TextTerminal t;
    write_lines(t, 40);
    t.press(back_a_page);
    t.clear();
    EXPECT_EQ(t.kept_lines(), 0u);
    EXPECT_EQ(t.scrolled_back(), 0);
    t.press(back_a_page);
    EXPECT_EQ(row_text(t, 0), "");
}

TEST(TextScrollback, ScrollingChangesTheGeneration)
{
    TextTerminal t;
    write_lines(t, 30);
    const auto before = t.generation();
    t.press(back_a_page);
    EXPECT_GT(t.generation(), before);
    const auto scrolled = t.generation();
    t.press(back_a_page);  // already at the oldest line
    t.press(back_a_page);
    EXPECT_EQ(t.generation(), scrolled) << "nothing moved";
}

}  // namespace
}  // namespace platform
