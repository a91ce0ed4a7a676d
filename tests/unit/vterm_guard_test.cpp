// The guard in front of libvterm: the text screen's terminal survives what
// crashed or hung libvterm 0.1.4, shows what it can of it and keeps
// answering; and libvterm gets its input in bounded pieces.
#include "platform/text/vterm_guard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/text/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// A row's characters as UTF-32, blanks at its end left off.
std::u32string shown(const TextTerminal& t, int row)
{
    std::u32string text;
    for (int column = 0; column < 80; ++column)
        text += t.cell(row, column).character;
    return text.erase(text.find_last_not_of(U' ') + 1);
}

struct SurvivedCase {
    const char* name;
    std::vector<std::string> writes;  // one write each, as the pseudo-terminal gave them
    std::u32string first_row;
    TextCursor cursor;
    std::string answer = "";  // what the terminal sends back
    friend void PrintTo(const SurvivedCase& c, std::ostream* os) { *os << c.name; }
};

class Survived : public testing::TestWithParam<SurvivedCase> {};

TEST_P(Survived, ShowsTheTextAroundItAndStillAnswers)
{
    const SurvivedCase& c = GetParam();
    TextTerminal t;
    for (const std::string& bytes : c.writes)
        t.write(bytes);
    EXPECT_EQ(shown(t, 0), c.first_row);
    EXPECT_EQ(t.cursor(), c.cursor);
    EXPECT_EQ(t.take_output(), c.answer);
    // Still a terminal: it reports where its cursor is.
    t.write("\x1b[6n");
    EXPECT_EQ(t.take_output(), "\x1b[" + std::to_string(c.cursor.row + 1) + ";" +
                                   std::to_string(c.cursor.column + 1) + "R");
}

const std::string wide_goblin = "\xf0\x9f\x91\xba";  // U+1F47A, two cells wide

// A row of n of them as shown: each a character and the blank of its right half.
std::u32string goblins(int n)
{
    std::u32string row;
    for (int i = 0; i < n; ++i)
        row += U"\U0001F47A ";
    return row.erase(row.find_last_not_of(U' ') + 1);
}

const SurvivedCase survived_cases[] = {
    // As modern prompts and pagers print it: 17 parameters.
    {"TrueColourSgrOfSeventeenParameters",
     {"\x1b[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mtrue colour\r\n"}, U"true colour", {1, 0}},
    {"SeventeenParameters", {"a\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;mb"}, U"ab", {0, 2}},
    {"NineteenEmptyParameters", {"a\x1b[;;;;;;;;;;;;;;;;;;;Hb"}, U"b", {0, 1}},
    {"ParametersSplitBetweenWrites", {"a\x1b[1;1;1;1;1;1;1;1;1;", "1;1;1;1;1;1;1;1;1;1;1;1mb"}, U"ab", {0, 2}},
    // A repeat of the last character with none written yet.
    {"RepeatFirst", {"\x1b[b", "ok"}, U"ok", {0, 2}},
    {"RepeatAfterAClear", {"\x1b[2J\x1b[H\x1b[5b|"}, U"|", {0, 1}},
    {"Repeat", {"ab\x1b[3b|"}, U"abbbb|", {0, 6}},
    {"RepeatDefaultsToOnce", {"ab\x1b[b\x1b[0b|"}, U"abbb|", {0, 5}},
    // 100 of a wide character after it from column 3: 38 on the first line,
    // 40 on the second, 22 on the third, as text wraps.
    {"RepeatAfterAWideCharacter",
     {"X" + wide_goblin + "\x1b[100b"},
     U"X" + goblins(39),
     {2, 44}},
    {"RepeatASplitCharacter", {"\xc3", "\xa9\x1b[2b"}, U"\u00e9\u00e9\u00e9", {0, 3}},
    // Device control strings: the requests libvterm answers are answered.
    {"PenRequest", {"\x1bP$qm\x1b\\ok"}, U"ok", {0, 2}, "\x1bP1$rm\x1b\\"},
    {"MarginsRequestEndedByBel", {"\x1bP$qr\aok"}, U"ok", {0, 2}, "\x1bP1$r1;25r\x1b\\"},
    {"UnknownRequest", {"\x1bP$qxyz\x1b\\ok"}, U"ok", {0, 2}},
    {"StringTerminatorSplitBetweenWrites", {"\x1bP$qm\x1b", "\\ok"}, U"ok", {0, 2}, "\x1bP1$rm\x1b\\"},
    {"StringTerminatorSplitByAControl", {"\x1bP$qm\x1b\x05\\ok"}, U"ok", {0, 2}, "\x1bP1$rm\x1b\\"},
    {"StringAbandonedForASequence", {"\x1bPabc\x1b[2Cok"}, U"  ok", {0, 4}},
    {"StringTooLong", {"a\x1b]0;" + std::string(10000, 't') + "\a" "b"}, U"ab", {0, 2}},
    // A double-width line would leave the cursor past its end.
    {"DoubleWidthLine", {"\x1b[2;1H\x1b#6\x1b[1;70H\n\x1b[@x"}, U"", {1, 70}},
    // A UTF-8 character cut short shows as U+FFFD, before the byte that cut it.
    {"CharacterCutShortInTheNextWrite", {"a\xc3", "\xc3" "b"}, U"a\ufffd\ufffdb", {0, 4}},
    // A C1 control written as a character would move the cursor back.
    {"ControlCharacterInUtf8", {"ab\xc2\x85\x1b[4hc"}, U"ab\ufffdc", {0, 4}},
    {"CharacterCutShortByAControl", {"\xe4\xbd\r\n\xa0"}, U"\ufffd", {1, 1}},
    // Line drawing right after a character beyond ASCII, in one write or two.
    {"LineDrawingAfterACharacterBeyondAscii", {"\x1b(0\xc3\xa9qx\xc3\xa9", "qx"}, U"\u00e9\u2500\u2502\u00e9\u2500\u2502", {0, 6}},
};

INSTANTIATE_TEST_SUITE_P(VTermGuard, Survived, testing::ValuesIn(survived_cases), test_support::CaseName());

// Ten megabytes of one line without a line end, in one write.
TEST(VTermGuard, ALongLineInOneWrite)
{
    TextTerminal t;
    t.write(std::string(10'000'000, 'A') + "\r\nend");
    EXPECT_EQ(shown(t, 23), std::u32string(80, U'A'));
    EXPECT_EQ(shown(t, 24), U"end");
}

TEST(VTermGuard, SixteenParametersAreKept)
{
    TextTerminal t;
    // Fifteen resets and bold, then underline as the 17th: bold, not underlined.
    t.write("\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;4mX");
    EXPECT_EQ(t.cell(0, 0), (TextCell{U'X', 15, 0, false}));
}

// What libvterm is given.
std::vector<std::string> pieces_of(const std::vector<std::string>& writes)
{
    std::vector<std::string> pieces;
    VTermGuard guard([&](std::string_view piece) { pieces.emplace_back(piece); });
    for (const std::string& bytes : writes)
        guard.write(bytes);
    return pieces;
}

TEST(VTermGuard, TextGoesOnInBoundedPiecesUnchanged)
{
    const std::string text = std::string(10'000, 'x') + "\x1b[1;31m" + std::string(5'000, 'y');
    const std::vector<std::string> pieces = pieces_of({text});
    std::string joined;
    for (const std::string& p : pieces) {
        EXPECT_LE(p.size(), VTermGuard::piece_limit);
        joined += p;
    }
    EXPECT_EQ(joined, text);
}

// Combining characters after characters beyond ASCII, where the cursor
// moves on and where it stays in the last column, in insert mode too.
TEST(VTermGuard, TextBeyondAsciiShowsAsReadAByteAtATime)
{
    const std::string zero_width_space = "\xe2\x80\x8b", acute = "\xcc\x81";
    for (const std::string& text : {"\xc3\xa9" + acute + "e" + acute, "\x1b[1;79H" + wide_goblin + zero_width_space,
                                    "\x1b[1;80H\xc3\xa9" + acute, "\x1b[4h\xc3\xa9" + zero_width_space + "ab",
                                    "\x1b[4h\x1b[1;78HTTT" + zero_width_space + "TT."}) {
        TextTerminal whole, by_bytes;
        whole.write(text);
        for (const char c : text)
            by_bytes.write({&c, 1});
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(shown(whole, row), shown(by_bytes, row)) << testing::PrintToString(text) << " row " << row;
        EXPECT_EQ(whole.cursor(), by_bytes.cursor()) << testing::PrintToString(text);
    }
}

// libvterm shows a character split between two writes as U+FFFD.
TEST(VTermGuard, NoPieceEndsWithinACharacter)
{
    for (std::size_t before = VTermGuard::piece_limit - 6; before <= VTermGuard::piece_limit; ++before) {
        const std::string text = std::string(before, 'a') + "\xf0\x9f\x91\xba\xe2\x82\xac";
        const std::vector<std::string> pieces = pieces_of({text});
        std::string joined;
        for (const std::string& p : pieces) {
            EXPECT_LE(p.size(), VTermGuard::piece_limit) << before;
            EXPECT_FALSE(p.front() & 0x80 && !(p.front() & 0x40)) << before << ": a piece begins within a character";
            joined += p;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(VTermGuard, AStringGoesOnWholeInOnePiece)
{
    EXPECT_EQ(pieces_of({"ab\x1b]0;ti", "tle\x1b", "\\cd"}),
              (std::vector<std::string>{"ab", "\x1b]0;title\x1b\\", "cd"}));
}

TEST(VTermGuard, ASplitCharacterGoesOnWhole)
{
    EXPECT_EQ(pieces_of({"a\xe4", "\xbd", "\xa0"}), (std::vector<std::string>{"a", "\xe4\xbd\xa0"}));
}

}  // namespace
}  // namespace platform
