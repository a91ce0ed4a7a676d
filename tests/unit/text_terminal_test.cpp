// The text screen's terminal: bytes in, cells, colours and the cursor out,
// the terminal's answers to programs' queries, and the lines kept from above.
#include "platform/text/text_terminal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/base/constants.h"
#include "tests/support/scratch.h"

namespace platform {

// Feeds byte strings and key presses to a TextTerminal and checks the cells, cursor, answers and
// kept lines that result. write changes the screen and may queue answers to queries; press either
// scrolls the view or queues a key's bytes, and take_output hands over both kinds and empties the
// queue. Tables of cases drive the text, colour and reply tests, while the scrollback tests count
// in numbered lines. Tests build their own terminals, so no state passes between them. The
// printers stand in the types' own namespace, where googletest looks them up to describe a
// failure.
void PrintTo(const TextCell& c, std::ostream* os)
{
    *os << "U+" << std::hex << static_cast<unsigned>(c.character) << std::dec << " fg "
        << int{c.foreground} << " bg " << int{c.background} << (c.underline ? " underlined" : "");
}

// Has to stay outside the unnamed namespace below: googletest finds it by the namespace of
// TextCursor.
void PrintTo(const TextCursor& c, std::ostream* os)
{
    *os << "(" << c.row << ", " << c.column << ")" << (c.visible ? "" : " hidden");
}

namespace {

// The size the expected numbers rest on: 100 ended lines, for example, leave 24 on the screen
// above an empty row, and so 76 kept.
constexpr int rows = 25;
constexpr int columns = 80;

// A row's characters, with the blanks at its end left off; '?' for a
// character beyond ASCII.
std::string row_text(const TextTerminal& t, int row)
{
    std::string text;
    for (int column = 0; column < columns; ++column) {
        const char32_t c = t.cell(row, column).character;
        text += c < 128 ? static_cast<char>(c) : '?';
    }
    // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Ends every row with a line feed, blank ones too, so the result has 25 of them whatever is shown.
std::string screen_text(const TextTerminal& t)
{
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += row_text(t, row) + "\n";
    return text;
}

// Compares whole cells, so a space on a coloured background does not count as blank, though
// row_text would leave it off.
bool is_blank(const TextTerminal& t)
{
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (t.cell(row, column) != TextCell{})
                return false;
    return true;
}

TEST(TextTerminal, StartsBlankLightGreyOnBlackWithTheCursorHome)
{
    TextTerminal t;
    EXPECT_TRUE(is_blank(t));
    EXPECT_EQ(t.cell(0, 0), (TextCell{U' ', 7, 0, false}));
    EXPECT_EQ(t.cursor(), (TextCursor{0, 0, true}));
    EXPECT_EQ(t.take_output(), "");
}

TEST(TextTerminal, CellsOutsideTheScreenAreBlank)
{
    TextTerminal t;
    // Colours the top left corner, so that an index of -1 wrongly taken as 0 would find a red cell
    // and not a blank one.
    t.write("\x1b[41mxxxx");
    for (auto [row, column] : {std::pair{-1, 0}, {0, -1}, {rows, 0}, {0, columns}, {1000, 1000}}) {
        SCOPED_TRACE(testing::Message() << row << ", " << column);
        EXPECT_EQ(t.cell(row, column), TextCell{});
    }
}

// The strings are pointers only, so whatever they point to must live as long as the table.
struct TextCase {
    const char* name;
    const char* bytes;
    const char* screen;  // the rows down to the last that is not blank
    TextCursor cursor;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class Text : public testing::TestWithParam<TextCase> {};

TEST_P(Text, ShowsWhatWasWritten)
{
    const TextCase& c = GetParam();
    TextTerminal t;
    t.write(c.bytes);
    std::string screen = screen_text(t);
    // Drops the blank rows at the bottom, so that a case lists its text only down to the last row
    // used; a blank screen becomes "".
    screen.erase(screen.find_last_not_of('\n') + 1);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(t.cursor(), c.cursor);
}

// Defined above the table that takes its c_str(): objects in one source file are initialised in
// the order of their definitions, and the pointer must stay valid while the tests run.
const std::string eighty(80, 'x');
// Five characters more than a row holds: "bcdef" wraps and leaves the cursor at row 1, column 5.
const std::string line_of_85 = std::string(80, 'a') + "bcdef";

// Sequences count rows and columns from 1, the cursor here from 0. In CursorMoves "top" ends at
// (0, 3), two rows down is (2, 3), "x" moves to (2, 4), three columns right is (2, 7), and "y"
// leaves (2, 8).
const TextCase text_cases[] = {
    {"Plain", "hello, world", "hello, world", {0, 12, true}},
    {"CarriageReturnAndLineFeed", "one\r\ntwo", "one\ntwo", {1, 3, true}},
    // A line feed alone only moves down: the pseudo-terminal turns a
    // program's "\n" into "\r\n" on the way.
    {"LineFeedAlone", "one\ntwo", "one\n   two", {1, 6, true}},
    {"Backspace", "abc\bX", "abX", {0, 3, true}},
    {"Tab", "a\tb", "a       b", {0, 9, true}},
    {"LineWrap", line_of_85.c_str(), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\nbcdef",
     {1, 5, true}},
    // A full line keeps the cursor on its last cell until the next character.
    {"FullLine", eighty.c_str(), eighty.c_str(), {0, 79, true}},
    {"CursorMoves", "\x1b[5;10Hmid\x1b[1;1Htop\x1b[2Bx\x1b[3Cy", "top\n\n   x   y\n\n         mid", {2, 8, true}},
    {"EraseToEndOfLine", "abcdef\x1b[4D\x1b[K", "ab", {0, 2, true}},
    {"EraseDisplay", "first\r\nsecond\x1b[2J", "", {1, 6, true}},
    // What `tput clear; tput cup 10 20; echo here` writes with TERM=xterm.
    {"FullScreenProgram", "old text\r\n\x1b[H\x1b[2J\x1b[3J\x1b[11;21Hhere\r\n",
     "\n\n\n\n\n\n\n\n\n\n                    here", {11, 0, true}},
    {"HiddenCursor", "ab\x1b[?25l", "ab", {0, 2, false}},
    {"ShownAgain", "ab\x1b[?25l\x1b[?25h", "ab", {0, 2, true}},
};

INSTANTIATE_TEST_SUITE_P(Bytes, Text, testing::ValuesIn(text_cases), test_support::CaseName());

TEST(TextTerminal, ScrollsUpWhenTheLastLineIsFull)
{
    TextTerminal t;
    for (int line = 0; line < 30; ++line)
        t.write((line ? "\r\nline " : "line ") + std::to_string(line));
    EXPECT_EQ(row_text(t, 0), "line 5");
    EXPECT_EQ(row_text(t, 23), "line 28");
    EXPECT_EQ(row_text(t, 24), "line 29");
    EXPECT_EQ(t.cursor(), (TextCursor{24, 7, true}));
}

TEST(TextTerminal, WrappingOnTheLastLineScrolls)
{
    TextTerminal t;
    // Starts on the bottom row: the 80 letters fill it, and only the "b" after them forces the
    // scroll that lifts them to row 23.
    t.write("\x1b[25;1H" + line_of_85);
    EXPECT_EQ(row_text(t, 23), std::string(80, 'a'));
    EXPECT_EQ(row_text(t, 24), "bcdef");
}

TEST(TextTerminal, SequencesSplitAnywhereShowTheSame)
{
    // Holds escape sequences as well as characters of two and three bytes, so writing single bytes
    // cuts through both kinds.
    const std::string bytes = "\x1b[11;21H\x1b[1;31mcaf\xc3\xa9 \xe4\xb8\xad!";
    TextTerminal whole, piecewise;
    whole.write(bytes);
    for (char b : bytes)
        piecewise.write(std::string_view(&b, 1));
    EXPECT_EQ(screen_text(piecewise), screen_text(whole));
    // screen_text shows '?' beyond ASCII and no colours, so the cells are compared too. The text
    // takes columns 20 to 27, the wide character filling two of them.
    for (int column = 20; column < 28; ++column)
        EXPECT_EQ(piecewise.cell(10, column), whole.cell(10, column)) << column;
    EXPECT_EQ(piecewise.cursor(), whole.cursor());
}

TEST(TextTerminal, CharactersBeyondAsciiAreKept)
{
    TextTerminal t;
    t.write("\xc3\xa9\xe2\x94\x80\xe4\xb8\xad!");
    EXPECT_EQ(t.cell(0, 0).character, U'\u00e9');
    EXPECT_EQ(t.cell(0, 1).character, U'\u2500');
    EXPECT_EQ(t.cell(0, 2).character, U'\u4e2d');
    EXPECT_EQ(t.cell(0, 3).character, U' ') << "a wide character's right half";
    EXPECT_EQ(t.cell(0, 4).character, U'!');
}

struct ColourCase {
    const char* name;
    const char* attributes;  // the parameters of the SGR sequence before the character
    TextCell cell;
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class Colours : public testing::TestWithParam<ColourCase> {};

TEST_P(Colours, MapToThePalette)
{
    const ColourCase& c = GetParam();
    TextTerminal t;
    // The "Y" after the reset shows that the attributes end with the sequence that clears them and
    // do not leak into later text.
    t.write(std::string("\x1b[") + c.attributes + "mX\x1b[0mY");
    EXPECT_EQ(t.cell(0, 0), c.cell);
    EXPECT_EQ(t.cell(0, 1), (TextCell{U'Y', 7, 0, false})) << "reset afterwards";
}

// Builds the expected cell for the "X" that the test writes. The casts are needed because a braced
// list refuses to narrow an int to eight bits.
constexpr TextCell x(int foreground, int background, bool underline = false)
{
    return {U'X', static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), underline};
}

// The palette is in the PC's order, where blue is 1 and red 4, while the sequences have red as 1
// and blue as 4: "31" gives 4 and "34" gives 1. Bright colours add 8. ReverseColours sets green on
// red, 2 on 4, and swaps them to 4 on 2. CubeRed is full red without green or blue, nearer to the
// palette's dark red (170, 0, 0) than to its bright red (255, 85, 85), hence 4 and not 12.
const ColourCase colour_cases[] = {
    {"Default", "0", x(7, 0)},
    {"Black", "30", x(0, 0)},
    {"Red", "31", x(4, 0)},
    {"Green", "32", x(2, 0)},
    {"Yellow", "33", x(6, 0)},
    {"Blue", "34", x(1, 0)},
    {"Magenta", "35", x(5, 0)},
    {"Cyan", "36", x(3, 0)},
    {"White", "37", x(7, 0)},
    {"BrightBlack", "90", x(8, 0)},
    {"BrightRed", "91", x(12, 0)},
    {"BrightGreen", "92", x(10, 0)},
    {"BrightYellow", "93", x(14, 0)},
    {"BrightBlue", "94", x(9, 0)},
    {"BrightMagenta", "95", x(13, 0)},
    {"BrightCyan", "96", x(11, 0)},
    {"BrightWhite", "97", x(15, 0)},
    {"RedBackground", "41", x(7, 4)},
    {"BrightBlueBackground", "104", x(7, 9)},
    {"DefaultAgain", "31;44;39;49", x(7, 0)},
    // Bold shows as the bright colour, as on the PC.
    {"Bold", "1", x(15, 0)},
    {"BoldRed", "1;31", x(12, 0)},
    {"BoldBrightRed", "1;91", x(12, 0)},
    {"Reverse", "7", x(0, 7)},
    {"ReverseColours", "7;32;41", x(4, 2)},
    {"Underline", "4", x(7, 0, true)},
    // 256 colours and RGB: the nearest of the palette.
    {"Indexed16Colours", "38;5;2;48;5;9", x(2, 12)},
    {"CubeRed", "38;5;196", x(4, 0)},
    {"CubeWhite", "38;5;231", x(15, 0)},
    {"GreyRamp", "38;5;240", x(8, 0)},
    {"Rgb", "38;2;255;255;85;48;2;0;0;170", x(14, 1)},
};

INSTANTIATE_TEST_SUITE_P(Attributes, Colours, testing::ValuesIn(colour_cases), test_support::CaseName());

TEST(TextTerminal, ErasingFillsWithTheBackgroundColourInUse)
{
    TextTerminal t;
    // Sets only the background before erasing, so the blank cells must come out blue with the
    // default foreground 7.
    t.write("\x1b[44m\x1b[2J");
    EXPECT_EQ(t.cell(12, 40), (TextCell{U' ', 7, 1, false}));
}

TEST(TextTerminal, TheAlternateScreenIsAFullScreenProgramsOwn)
{
    TextTerminal t;
    t.write("$ less file\r\n");
    // Switching to the alternate screen also saves the cursor, which is why the moves made here do
    // not matter once the main screen is back.
    t.write("\x1b[?1049h\x1b[H\x1b[2Jpage one\x1b[25;1H:");
    EXPECT_EQ(row_text(t, 0), "page one");
    EXPECT_EQ(row_text(t, 1), "") << "the shell's lines are not on it";
    EXPECT_EQ(row_text(t, 24), ":");
    t.write("\x1b[?1049l");
    // One row of text and 24 empty ones: screen_text ends each of the 25 rows with a line feed.
    EXPECT_EQ(screen_text(t), "$ less file\n" + std::string(24, '\n'));
    EXPECT_EQ(t.cursor(), (TextCursor{1, 0, true})) << "where it was before";
}

struct ReplyCase {
    const char* name;
    const char* query;
    const char* reply;
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class Replies : public testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, AreCollectedToBeSentBack)
{
    const ReplyCase& c = GetParam();
    TextTerminal t;
    // Puts the cursor away from home, so that a position report of 11;21 cannot be mistaken for a
    // default.
    t.write("\x1b[11;21H");
    t.write(c.query);
    EXPECT_EQ(t.take_output(), c.reply);
    EXPECT_EQ(t.take_output(), "") << "taken once";
}

// TwoInOrder moves the cursor between its queries: each answer holds the position at the time its
// query was read, not at the time of take_output.
const ReplyCase reply_cases[] = {
    {"CursorPosition", "\x1b[6n", "\x1b[11;21R"},
    {"DeviceAttributes", "\x1b[c", "\x1b[?1;2c"},
    {"Status", "\x1b[5n", "\x1b[0n"},
    {"TwoInOrder", "\x1b[6n\x1b[H\x1b[6n", "\x1b[11;21R\x1b[1;1R"},
    {"NoQuery", "text", ""},
};

INSTANTIATE_TEST_SUITE_P(Queries, Replies, testing::ValuesIn(reply_cases), test_support::CaseName());

TEST(TextTerminal, ClearStartsAfreshFromAnyState)
{
    TextTerminal t;
    // Changes the screen in use, the colours, the cursor's visibility and the cursor keys' mode
    // all at once, so that a state clear() forgets would show in one of the checks below.
    t.write("main screen\r\n\x1b[?1049h\x1b[1;31;44m\x1b[2Jfull screen\x1b[?25l\x1b[?1h\x1b[10;5r\x1b[7;7H");
    // Pressed in the mode set by "\x1b[?1h", where Up sends "\x1bOA". It stays queued across
    // clear(), which resets the terminal but drops nothing meant for the program.
    t.press(TerminalKey::named(TerminalKeyName::up));
    const std::uint64_t before = t.generation();
    t.clear();
    EXPECT_GT(t.generation(), before);
    EXPECT_TRUE(is_blank(t));
    EXPECT_EQ(t.cursor(), (TextCursor{0, 0, true}));
    EXPECT_EQ(t.take_output(), "\x1bOA") << "what was still to be sent stays";

    t.write("plain");
    EXPECT_EQ(t.cell(0, 0), (TextCell{U'p', 7, 0, false})) << "the colours reset";
    t.press(TerminalKey::named(TerminalKeyName::up));
    EXPECT_EQ(t.take_output(), "\x1b[A") << "the cursor keys' mode reset";
    // After clear() the main screen is already the one in use, so leaving the alternate screen
    // must not take "plain" away.
    t.write("\x1b[?1049l");
    EXPECT_EQ(row_text(t, 0), "plain") << "the main screen was cleared too, and shown";
    for (int line = 0; line < 30; ++line)
        t.write("\r\n");
    EXPECT_EQ(t.cursor().row, 24) << "the scrolling region reset";
}

TEST(TextTerminal, GenerationGrowsWithWhatIsShown)
{
    TextTerminal t;
    // Taken anew before each later write, so that every growth is credited to that one change and
    // not to an earlier one.
    std::uint64_t g = t.generation();
    t.write("");
    EXPECT_EQ(t.generation(), g) << "nothing written";
    t.write("a");
    EXPECT_GT(t.generation(), g);
    g = t.generation();
    t.write("\x1b[5;5H");
    EXPECT_GT(t.generation(), g) << "the cursor moved";
    g = t.generation();
    t.write("\x1b[?25l");
    EXPECT_GT(t.generation(), g) << "the cursor hidden";
}

// The lines kept from above the screen's top: scrolled back and forth by
// Shift+PgUp, Shift+PgDn and the wheel, back at the bottom on any other
// key, none for a full-screen program's alternate screen.
constexpr KeyModifiers shift{.shift = true};
const TerminalKey back_a_page = TerminalKey::named(TerminalKeyName::page_up, shift);
const TerminalKey forth_a_page = TerminalKey::named(TerminalKeyName::page_down, shift);
// One step of the wheel moves the view by three lines, or by fewer where the kept lines run out.
const TerminalKey wheel_up = TerminalKey::named(TerminalKeyName::wheel_up);
const TerminalKey wheel_down = TerminalKey::named(TerminalKeyName::wheel_down);

// "line 0" ... "line N-1", each ended, as ls writes its listing: the
// cursor then waits on the empty bottom row, and N - 24 lines are kept.
void write_lines(TextTerminal& t, int n, int first = 0)
{
    // A first other than 0 carries the numbering on, so lines written later can be told from those
    // already there.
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
    // The steps share one terminal, so each starts from where the one before left the view, and
    // their order matters.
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
    // The cursor's row moves down with the text: 24 + 3 is 27, past the last row 24, so it is
    // reported as not visible although its place is still given.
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
    // Modified keys send 1 plus the modifiers, Shift being 1 and Ctrl 4: Ctrl+PgUp carries 5 and
    // Shift+Up carries 2. PgUp without Shift is the program's key and does not scroll.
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
    // Without a limit all but the last 24 would be kept, 501 more than text_scrollback_lines, so
    // the oldest 501 must have been dropped.
    const int written = text_scrollback_lines + rows + 500;
    write_lines(t, written);
    EXPECT_EQ(t.kept_lines(), static_cast<std::size_t>(text_scrollback_lines));
    // Rounds up to enough pages of 24 to pass every line written, so the view surely ends at the
    // oldest one kept.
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
    // These 24 lines push just the coloured one off the top. The wheel asks for three lines but
    // finds one, which puts it on row 0.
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
    // Numbered from 1000, and many more than the screen holds: if the alternate screen kept lines,
    // the count below would exceed 6.
    write_lines(t, 100, 1000);
    EXPECT_EQ(t.kept_lines(), 6u) << "only the main screen's";
    t.press(back_a_page);
    t.press(wheel_up);
    EXPECT_EQ(t.scrolled_back(), 0);
    // Only Shift+PgUp is sent on, with 2 as its modifier; the wheel adds no bytes.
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
    // Scrolls back first, so that clear() has both kept lines and a moved view to reset.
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
    // Only 6 lines are kept, so this first page already stops at the oldest one and the two
    // presses after it have nowhere to go.
    t.press(back_a_page);
    EXPECT_GT(t.generation(), before);
    const auto scrolled = t.generation();
    t.press(back_a_page);  // already at the oldest line
    t.press(back_a_page);
    // A press that moves nothing must leave the number alone, as a change in it stands for a
    // change in what is shown.
    EXPECT_EQ(t.generation(), scrolled) << "nothing moved";
}

}  // namespace
}  // namespace platform
