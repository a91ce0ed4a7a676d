// The launcher's standard input on the text screen: what the terminal sends
// for the keys typed, made into lines, and the echo of each key.
#include "platform/text/canonical_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace platform {
namespace {

// Everything ended so far, read in one go.
std::string read_all(CanonicalInput& input)
{
    // No case here produces anywhere near 1000 bytes, so a single read empties the input; the
    // count it returns then cuts off the unused zeros.
    std::string lines(1000, '\0');
    lines.resize(input.read(lines.data(), lines.size()));
    return lines;
}

// Each batch is a separate call of take, so a case can split a line between calls: "ab" then "c\r"
// must still give the one line "abc\n".
struct LineCase {
    const char* name;
    std::vector<std::string> batches;  // what the terminal sent, one batch of keys at a time
    std::string echo;
    std::string lines;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, AreMadeAsATerminalMakesThem)
{
    const LineCase& c = GetParam();
    CanonicalInput input;
    std::string echo;
    for (const std::string& batch : c.batches)
        echo += input.take(batch);
    EXPECT_EQ(echo, c.echo);
    // Only ended lines count as ready: "abc" without Enter is echoed, yet leaves nothing to read.
    EXPECT_EQ(input.ready(), !c.lines.empty());
    EXPECT_EQ(read_all(input), c.lines);
    EXPECT_FALSE(input.ready());
}

// Literals are split after some hex escapes because an escape swallows every hex digit that
// follows: "\x7fc" would be a single escape. Where a batch ends matters too: "\x1bx" in one batch
// drops the x, while "\x1b" ending a batch leaves the next batch's b as text.
const LineCase line_cases[] = {
    {"Enter", {"\r"}, "\r\n", "\n"},
    {"Text", {"ab", "c\r"}, "abc\r\n", "abc\n"},
    {"LineFeedEndsTooAsCtrlJ", {"x\n"}, "x\r\n", "x\n"},
    {"TwoLines", {"a\rb\r"}, "a\r\nb\r\n", "a\nb\n"},
    {"NotEndedYet", {"abc"}, "abc", ""},
    {"Backspace", {"ab\x7f" "c\r"}, "ab\b \bc\r\n", "ac\n"},
    {"CtrlH", {"ab\b\r"}, "ab\b \b\r\n", "a\n"},
    {"BackspaceOnAnEmptyLine", {"\x7f\x7f" "a\r"}, "a\r\n", "a\n"},
    {"BackspaceTakesAWholeCharacter", {"a\xc3\xa9\x7f\r"}, "a\xc3\xa9\b \b\r\n", "a\n"},
    {"Utf8", {"\xe2\x82\xac\r"}, "\xe2\x82\xac\r\n", "\xe2\x82\xac\n"},
    {"CtrlCDropsTheLine", {"abc\x03" "d\r"}, "abc^C\r\nd\r\n", "d\n"},
    {"CursorKeysAreLeftOut", {"a\x1b[A\x1b[1;5C\x1bOP" "b\r"}, "ab\r\n", "ab\n"},
    {"AnAnswerToAProgramIsLeftOut", {"\x1b[?1;2c\r"}, "\r\n", "\n"},
    {"AltAndALetterIsLeftOut", {"\x1bx" "y\r"}, "y\r\n", "y\n"},
    {"EscAloneIsLeftOut", {"a\x1b", "b\r"}, "ab\r\n", "ab\n"},
    {"OtherControlCharactersAreLeftOut", {"a\t\x04\x1a" "b\r"}, "ab\r\n", "ab\n"},
};

INSTANTIATE_TEST_SUITE_P(Typed, Lines, testing::ValuesIn(line_cases), test_support::CaseName());

TEST(CanonicalInput, AReadTakesWhatFitsAndLeavesTheRest)
{
    CanonicalInput input;
    // Both lines are waiting before the first read, so the last read must cross a line end.
    input.take("abc\rd\r");
    char byte = 0;
    EXPECT_EQ(input.read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'a');
    EXPECT_TRUE(input.ready());
    EXPECT_EQ(read_all(input), "bc\nd\n");
}

}  // namespace
}  // namespace platform
