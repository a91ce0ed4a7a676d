// The jump scroll: plain text that would scroll out of sight before anyone
// sees it is never read, and nothing shown, kept or answered differs from
// a terminal that read every byte.
#include "platform/text/jump_scroll.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/base/constants.h"
#include "platform/text/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

struct UnseenCase {
    const char* name;
    std::string plain;
    std::size_t unseen;
    friend void PrintTo(const UnseenCase& c, std::ostream* os) { *os << c.name; }
};

// A terminal of 3 rows that keeps 2 lines: 2 line feeds bring the cursor to
// the bottom, 5 more scroll all it showed and kept out of sight.
const UnseenCase unseen_cases[] = {
    {"NothingWritten", "", 0},
    {"TooFewLineFeeds", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", 0},
    {"EnoughAfterTheFirstCarriageReturn", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", 1},
    {"ToTheLastCarriageReturnBeforeThem", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\n", 7},
    {"NoCarriageReturnBeforeThem", "a\nb\nc\nd\ne\nf\ng\nh\n", 0},
    {"ACarriageReturnFarBefore", "abc\rdef\n\n\n\n\n\n\n", 3},
    {"ALineWithoutItsEnd", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\nlast line", 4},
};

class Unseen : public testing::TestWithParam<UnseenCase> {};

TEST_P(Unseen, IsTheTextBeforeACarriageReturnWithEnoughLineFeedsAfter)
{
    EXPECT_EQ(unseen_prefix(GetParam().plain, line_feeds_out_of_sight(3, 2)), GetParam().unseen);
}

INSTANTIATE_TEST_SUITE_P(JumpScroll, Unseen, testing::ValuesIn(unseen_cases), test_support::CaseName());

struct NextCase {
    const char* name;
    std::string bytes;
    std::size_t next;
    friend void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }
};

// Runs of two line feeds or more count; a backspace is no plain text.
const NextCase next_cases[] = {
    {"NothingWritten", "", 0},
    {"AllPlain", "a\r\n", 0},
    {"TheTextAtTheEnd", "\bab", 1},
    {"NoTextAtTheEnd", "a\n\b\b", 4},
    {"ARunOfLines", "\bab\n\nc\b", 1},
    {"AfterAShortRun", "a\nb\bc\nd\n\b", 4},
};

class Next : public testing::TestWithParam<NextCase> {};

TEST_P(Next, PlainTextIsLinesEnoughOrTheEnd)
{
    EXPECT_EQ(next_plain_text(GetParam().bytes, 2), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(JumpScroll, Next, testing::ValuesIn(next_cases), test_support::CaseName());

TEST(JumpScroll, PlainTextIsPrintableAsciiCarriageReturnLineFeedAndTab)
{
    const std::string text = "seq 1\r\n\tten\x1b[mend";
    EXPECT_EQ(plain_prefix(text), 11u);
    for (const char c : {'\x1b', '\0', '\b', '\x7f', '\x0b', '\xc3'})
        EXPECT_FALSE(is_plain_text(c)) << int{c};
}

TEST(JumpScroll, PlainTextEndsAtTheFirstByteOfAnyOtherKind)
{
    for (int value = 0; value < 256; ++value)
        for (const std::size_t at : {0u, 15u, 16u, 17u, 40u, 44u}) {
            std::string text = "plain text\r\n\tthat goes on\r\n and on until here";
            text[at] = static_cast<char>(value);
            EXPECT_EQ(plain_prefix(text), is_plain_text(text[at]) ? text.size() : at) << value << " at " << at;
        }
}

// Everything a program or the user could find of a terminal: its screen
// and cursor, the lines kept above it page by page, and what it answered.
struct Seen {
    std::vector<std::string> pages;  // the screen, then a page further back each time
    std::string cursor;
    std::string answers;
};

void expect_same(const Seen& s, const Seen& expected)
{
    EXPECT_EQ(s.cursor, expected.cursor);
    EXPECT_EQ(s.answers, expected.answers);
    EXPECT_EQ(s.pages, expected.pages);
}

// A row as its characters, then runs of colours: "7/0x80" is 80 cells of
// light grey on black, "u" marks underlined ones.
std::string row_seen(const TextTerminal& t, int row)
{
    std::string text, colours;
    int run = 0;
    for (int column = 0; column < text_cells.width; ++column) {
        const TextCell c = t.cell(row, column);
        text += c.character < 0x80 ? std::string(1, static_cast<char>(c.character))
                                   : "<" + std::to_string(static_cast<unsigned>(c.character)) + ">";
        ++run;
        const TextCell next = t.cell(row, column + 1);
        if (column + 1 == text_cells.width || next.foreground != c.foreground || next.background != c.background ||
            next.underline != c.underline) {
            colours += " " + std::to_string(c.foreground) + "/" + std::to_string(c.background) +
                       (c.underline ? "u" : "") + "x" + std::to_string(run);
            run = 0;
        }
    }
    return text + colours;
}

Seen seen(TextTerminal& t)
{
    Seen s;
    const TextCursor at = t.cursor();
    s.cursor = "(" + std::to_string(at.row) + ", " + std::to_string(at.column) + ")" + (at.visible ? "" : " hidden");
    s.answers = t.take_output();
    const TerminalKey back_a_page = TerminalKey::named(TerminalKeyName::page_up, {.shift = true});
    int back = -1;
    while (t.scrolled_back() != back) {
        back = t.scrolled_back();
        std::string page = std::to_string(back) + " back of " + std::to_string(t.kept_lines()) + " kept:\n";
        for (int row = 0; row < text_cells.height; ++row)
            page += row_seen(t, row) + "\n";
        s.pages.push_back(page);
        t.press(back_a_page);
    }
    return s;
}

// Read byte by byte, each looked at before the next: every byte is read.
Seen seen_reading_every_byte(std::string_view output)
{
    TextTerminal t;
    for (const char c : output) {
        t.write({&c, 1});
        (void)t.cursor();
    }
    return seen(t);
}

Seen seen_in_pieces(std::string_view output, std::size_t piece)
{
    TextTerminal t;
    for (std::size_t at = 0; at < output.size(); at += piece)
        t.write(output.substr(at, piece));
    return seen(t);
}

// As the display looks at it once a frame, whatever a read brought.
Seen seen_looked_at_after_each_piece(std::string_view output, std::size_t piece)
{
    TextTerminal t;
    for (std::size_t at = 0; at < output.size(); at += piece) {
        t.write(output.substr(at, piece));
        (void)t.take_damage();
    }
    return seen(t);
}

void expect_seen_as_read_byte_by_byte(std::string_view output)
{
    const Seen every_byte = seen_reading_every_byte(output);
    for (const std::size_t piece : {output.size(), std::size_t{4096}, std::size_t{1}}) {
        SCOPED_TRACE("in pieces of " + std::to_string(piece) + " bytes");
        expect_same(seen_in_pieces(output, piece), every_byte);
    }
    for (const std::size_t piece : {std::size_t{700}, std::size_t{4096}, std::size_t{40000}}) {
        SCOPED_TRACE("looked at after each piece of " + std::to_string(piece) + " bytes");
        expect_same(seen_looked_at_after_each_piece(output, piece), every_byte);
    }
}

// Lines enough to scroll a screen and all the kept lines out of sight
// twice over, each different.
std::string many_lines(const std::string& name)
{
    std::string lines;
    for (int i = 0; i < 2 * (2 * text_cells.height + text_scrollback_lines); ++i)
        lines += name + " " + std::to_string(i) + "\r\n";
    return lines;
}

// count lines, each its number and then letters to width characters, ended
// by the endings in turn.
std::string lines_of_width(int count, int width, const std::vector<std::string>& endings = {"\r\n"})
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        std::string line = std::to_string(i) + " ";
        while (static_cast<int>(line.size()) < width)
            line += static_cast<char>('a' + line.size() % 26);
        lines += line.substr(0, static_cast<std::size_t>(width)) + endings[static_cast<std::size_t>(i) % endings.size()];
    }
    return lines;
}

// Lines with tabs from every column of the screen to past its edge.
std::string tabbed_lines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += std::string(static_cast<std::size_t>(i % 90), static_cast<char>('a' + i % 26)) + "\tx\t\ty " + std::to_string(i) + "\r\n";
    return lines;
}

// A screen full of coloured text, a wide character in it, and the cursor
// in its middle: lines written there keep the rest of the rows they overwrite.
const std::string screen_of_text = "\x1b[1;31;42m" + lines_of_width(24, 80, {"\r\n"}) + "\xe4\xb8\xad" +
                                   std::string(79, 'W') + "\x1b[m\x1b[11;31H";

struct EdgeCase {
    const char* name;
    std::string before, after;
    std::string lines = many_lines("line");  // between them
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

const EdgeCase edge_cases[] = {
    {"ASequenceCutBeforeThem", "\x1b[", "\x1b[6n"},
    {"ACharacterCutBeforeThem", "\xe2\x82", "\x1b[6n"},
    {"ARepeatAfterThem", "", "\x1b[5b"},
    {"ARepeatAfterThemAndSpaces", "", "x  \r\n\r\n\x1b[3b"},
    {"AScrollingRegion", "\x1b[5;20r\x1b[10;1H", "\x1b[6n"},
    {"TheCursorBelowAScrollingRegion", "\x1b[5;20r\x1b[22;1H", "\x1b[6n"},
    {"AScrollingRegionOfTheWholeScreen", "\x1b[5;20r\x1b[1;25r\x1b[10;1H", "\x1b[6n"},
    {"LeftAndRightMargins", "\x1b[?69h\x1b[10;40s\x1b[5;20H", "\x1b[6n"},
    {"TheAlternateScreen", "\x1b[?1049hfull screen\r\n", "\x1b[?1049l"},
    {"LineFeedsThatKeepTheColumn", "abc", "x", "a\r" + std::string(2 * text_scrollback_lines, '\n')},
    {"ASingleShift", "\x1b*0\x1bN", "x", "a\r" + std::string(2 * text_scrollback_lines, '\n')},
    {"LineDrawingCharacters", "\x1b(0", "qqq\x1b(B"},
    {"LinesThatWrap", std::string(250, 'w'), std::string(170, 'v') + "\x1b[6n"},
    {"TheCursorAtTheEndOfALine", "\x1b[1;80Hx", "\x1b[6n"},
    {"InsertModeAndNoWrapping", "\x1b[4h\x1b[?7l", std::string(100, 'i') + "\x1b[6n"},
    {"LineFeedsThatReturn", "\x1b[20h", "tail\n\n\x1b[6n"},
    {"ColoursAndAnErasedScreen", "\x1b[1;33;44m\x1b[2J", "\x1b[K\x1b[m\x1b[6n"},
    {"TheTerminalReset", "\x1b[5;20r\x1b" "c", "\x1b[6n"},
    // Lines that wait as text until they are looked at.
    {"NothingAfterThem", "", ""},
    {"ColoursSetBeforeThem", "\x1b[1;33;44m", ""},
    {"UnderlinedReversedOnAReversedScreen", "\x1b[?5h\x1b[4;7m", "", lines_of_width(200, 30)},
    {"AScreenOfTextBeforeThem", screen_of_text, "", lines_of_width(60, 20)},
    {"AScreenOfTextBeforeFewerThanAScreen", screen_of_text, "", lines_of_width(40, 20)},
    {"InsertModeOverAScreenOfText", screen_of_text + "\x1b[4h", "", lines_of_width(100, 90)},
    {"LinesKeptBeforeThem", lines_of_width(990, 10) + "\x1b[m", "", lines_of_width(30, 10)},
    {"LinesAScreenWide", "", "", lines_of_width(1100, 80, {"\r\n", "\n", "\n\r", "\r\n\n"})},
    {"LinesAScreenWideWithoutWrapping", "\x1b[?7l", "", lines_of_width(300, 80, {"\r\n", "\n"})},
    {"LinesAScreenWideReturningAtLineFeeds", "\x1b[20h", "", lines_of_width(300, 80, {"\r\n", "\n"})},
    {"LinesOfEveryWidth", "", "x", lines_of_width(200, 170, {"\r\n", "\n"}) + lines_of_width(300, 81)},
    {"ModesNamedOtherwise", "\x1b[7l\x1b[>7l\x1b[??7l\x1b[?7$l\x1b[?4h\x1b[?20h", "",
     lines_of_width(300, 100, {"\r\n", "\n"})},
    {"OnlyTheFirstModeNamed", "\x1b[?1;7l\x1b[20;4h", "", lines_of_width(300, 100, {"\r\n", "\n"})},
    {"TabsToTheEdge", "", "", tabbed_lines(300)},
    {"TabStopsCleared", "\x1b[3g", "", tabbed_lines(300)},
    {"ATabStopSet", "\x1b[1;5H\x1bH", "", tabbed_lines(300)},
    {"TabStopsAsAtFirstAfterAReset", "\x1b[3g\x1b" "c", "", tabbed_lines(300)},
    {"LineDrawingCharactersInG1", "\x1b)0\x0e", "\x0f", many_lines("qx")},
    {"LineDrawingCharactersNoMore", "\x1b(0\x1b(B", "", many_lines("qx")},
    {"TheAlternateScreenAfterThem", "", "\x1b[?1049h" + many_lines("full screen") + "\x1b[?1049l"},
    {"TheTerminalResetAfterThem", "", "\x1b" "c" + lines_of_width(30, 10)},
    {"ARepeatRightAfterThem", "", "\x1b[5b", lines_of_width(100, 10) + "\r\n\r\n"},
};

class Edge : public testing::TestWithParam<EdgeCase> {};

TEST_P(Edge, ShowsAndAnswersAsReadingEveryByte)
{
    expect_seen_as_read_byte_by_byte(GetParam().before + GetParam().lines + GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(JumpScroll, Edge, testing::ValuesIn(edge_cases), test_support::CaseName());

TEST(JumpScroll, LinesWhileScrolledBackShowAsReadingEveryByte)
{
    const std::string lines = many_lines("line");
    TextTerminal whole, every_byte;
    for (TextTerminal* t : {&whole, &every_byte}) {
        t->write(lines.substr(0, 3000));
        t->press(TerminalKey::named(TerminalKeyName::page_up, {.shift = true}));
    }
    whole.write(lines);
    for (const char c : lines) {
        every_byte.write({&c, 1});
        (void)every_byte.cursor();
    }
    EXPECT_EQ(whole.scrolled_back(), text_scrollback_lines);
    expect_same(seen(whole), seen(every_byte));
}

TEST(JumpScroll, ScrollingBackShowsTheLinesThatWaitAsText)
{
    const std::string lines = lines_of_width(1500, 40);
    TextTerminal whole, every_byte;
    whole.write(lines);
    (void)whole.cursor();
    for (const char c : lines) {
        every_byte.write({&c, 1});
        (void)every_byte.cursor();
    }
    for (TextTerminal* t : {&whole, &every_byte})
        t->press(TerminalKey::named(TerminalKeyName::wheel_up));
    expect_same(seen(whole), seen(every_byte));
}

TEST(JumpScroll, ClearedWhileLinesWaitAsText)
{
    TextTerminal t;
    t.write(many_lines("line"));
    (void)t.cursor();
    t.clear();
    t.write(lines_of_width(30, 10));
    TextTerminal fresh;
    fresh.write(lines_of_width(30, 10));
    expect_same(seen(t), seen(fresh));
}

// Output of every kind, made at random: long runs of lines, lines that
// wrap, tabs, bare line feeds, colours, cursor moves, scrolling regions,
// margins, the alternate screen, character sets, repeats, queries, UTF-8.
std::string random_output(std::mt19937& random)
{
    const std::vector<std::string> sequences = {
        "\x1b[1;31m", "\x1b[0m", "\x1b[44m", "\x1b[4m", "\x1b[7m", "\x1b[10;5H", "\x1b[2J", "\x1b[K",
        "\x1b[5;20r", "\x1b[r", "\x1b[1;25r", "\x1b[?1049h", "\x1b[?1049l", "\x1b(0", "\x1b(B", "\x1bN",
        "\x1b[4h", "\x1b[4l", "\x1b[?7l", "\x1b[?7h", "\x1b[20h", "\x1b[20l", "\x1b[3b", "\x1b[6n", "\x1b[c",
        "\x1b[?69h\x1b[5;40s", "\x1b[?69l", "\x1b" "c", "\x1b[?25l", "\x1b[?25h", "\x1b[2L", "\x1b[3M",
        "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x1b[", "\x1b]0;title\a", "\b\b", "\x0b",
    };
    std::string output;
    int line = 0;
    for (int part = 0; part < 40; ++part) {
        switch (random() % 4) {
        case 0: {
            const int lines = static_cast<int>(random() % 1500);
            for (int i = 0; i < lines; ++i) {
                const unsigned kind = random() % 16;
                output += kind == 0   ? std::string(80 + random() % 200, static_cast<char>('a' + line % 26))
                          : kind == 1 ? "tab\tbed\t\tline"
                          : kind == 2 ? std::string(random() % 90, ' ')
                                      : "line " + std::to_string(line);
                output += kind == 3 ? "\n" : "\r\n";
                ++line;
            }
            break;
        }
        case 1: output += "line " + std::to_string(line++) + " without its end"; break;
        default: output += sequences[random() % sequences.size()]; break;
        }
    }
    return output;
}

TEST(JumpScroll, RandomOutputShowsAndAnswersAsReadingEveryByte)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        expect_seen_as_read_byte_by_byte(random_output(random));
    }
}

}  // namespace
}  // namespace platform
