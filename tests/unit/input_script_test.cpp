// The input script's steps as they are read: each step line gives its steps,
// and each malformed line is reported with its number.
#include <ostream>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

namespace platform::script {

// Readable steps in assertion messages.
void PrintTo(const Step& step, std::ostream* os)
{
    // GoogleTest finds this function by argument-dependent lookup, which does not look into an
    // unnamed namespace nested in platform::script, so it has to stay outside the one below.
    std::visit(
        [os](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            // Only the branch that matches S is compiled for it, so each may use members the other
            // steps lack. The final else takes what is left and needs with_pointer and file; a new
            // kind of step without them stops the build until it gets its own branch.
            if constexpr (std::is_same_v<S, Move>)
                *os << "Move{" << s.to.x << "," << s.to.y << "}";
            else if constexpr (std::is_same_v<S, Press>)
                *os << "Press{" << s.button << "}";
            else if constexpr (std::is_same_v<S, Release>)
                *os << "Release{" << s.buttons << "}";
            else if constexpr (std::is_same_v<S, Keys>) {
                *os << "Keys{";
                // Codes print as numbers, so F1 shows as "Keys{0 59 }", with a blank after each.
                for (int c : s.codes)
                    *os << c << " ";
                *os << "}";
            } else if constexpr (std::is_same_v<S, Polls>)
                *os << "Polls{" << s.count << "}";
            else
                *os << (s.with_pointer ? "View{" : "Snap{") << s.file << "}";
        },
        step);
}

namespace {

struct StepCase {
    const char* line;
    // One line can give several steps: "click 300 200" is a move, a press of the left button and a
    // release.
    std::vector<Step> steps;
    // The quotes make blanks at either end of the line visible.
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }
};

class StepLine : public testing::TestWithParam<StepCase> {};

TEST_P(StepLine, GivesItsSteps)
{
    const auto& c = GetParam();
    SCOPED_TRACE(std::string("line: \"") + c.line + "\"");
    auto parsed = parse(c.line);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
    EXPECT_EQ(parsed.steps, c.steps);
}

// A named extended key gives 0 and then its code, the same pair as when the numbers are written
// out, so "key f1" equals "key 0 59". "up" without a button gives Release{0}. "type" drops just
// one blank after the word and keeps a '#' as text, and a file name keeps the blanks inside it but
// loses those at its end.
const StepCase step_cases[] = {
    {"move 10 20", {Move{{10, 20}}}},
    {"move -5 700", {Move{{-5, 700}}}},
    {"  move\t1   2  ", {Move{{1, 2}}}},
    {"down", {Press{left_button}}},
    {"down left", {Press{left_button}}},
    {"down right", {Press{right_button}}},
    {"down middle", {Press{middle_button}}},
    {"up", {Release{0}}},
    {"up right", {Release{right_button}}},
    {"click 300 200", {Move{{300, 200}}, Press{left_button}, Release{0}}},
    {"key esc", {Keys{{27}}}},
    {"key enter", {Keys{{13}}}},
    {"key backspace", {Keys{{8}}}},
    {"key tab", {Keys{{9}}}},
    {"key space", {Keys{{32}}}},
    {"key f1", {Keys{{0, 59}}}},
    {"key f2", {Keys{{0, 60}}}},
    {"key f10", {Keys{{0, 68}}}},
    {"key f11", {Keys{{0, 133}}}},
    {"key f12", {Keys{{0, 134}}}},
    {"key insert", {Keys{{0, 82}}}},
    {"key delete", {Keys{{0, 83}}}},
    {"key home", {Keys{{0, 71}}}},
    {"key end", {Keys{{0, 79}}}},
    {"key pgup", {Keys{{0, 73}}}},
    {"key pgdn", {Keys{{0, 81}}}},
    {"key up", {Keys{{0, 72}}}},
    {"key down", {Keys{{0, 80}}}},
    {"key left", {Keys{{0, 75}}}},
    {"key right", {Keys{{0, 77}}}},
    {"key ctrl-a", {Keys{{1}}}},
    {"key ctrl-c", {Keys{{3}}}},
    {"key ctrl-z", {Keys{{26}}}},
    {"key 65", {Keys{{65}}}},
    {"key 255", {Keys{{255}}}},
    {"key 0 59", {Keys{{0, 59}}}},
    {"key 0 0", {Keys{{0, 0}}}},
    {"type Hello, world", {Keys{{'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd'}}}},
    {"type  two", {Keys{{' ', 't', 'w', 'o'}}}},  // the rest of the line after one blank
    {"type #1", {Keys{{'#', '1'}}}},
    {"polls 0", {Polls{0}}},
    {"polls 1300000", {Polls{1300000}}},
    {"snap menu.png", {Snapshot{"menu.png", false}}},
    {"view sub/dir/with pointer.txt  ", {Snapshot{"sub/dir/with pointer.txt", true}}},
    {"snap /tmp/abs.txt", {Snapshot{"/tmp/abs.txt", false}}},
    {"move 1 2\r", {Move{{1, 2}}}},  // a script written with CR LF line ends
};

// Without a name generator the tests are numbered by their place in the table, so a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Steps, StepLine, testing::ValuesIn(step_cases));

TEST(InputScript, SkipsBlankAndCommentLines)
{
    auto parsed = parse("# a comment\n\n   \n  # indented comment\nmove 1 2\n\t\nkey esc\n");
    EXPECT_TRUE(parsed.errors.empty());
    EXPECT_EQ(parsed.steps, (std::vector<Step>{Move{{1, 2}}, Keys{{27}}}));
}

TEST(InputScript, KeepsTheOrderOfSteps)
{
    // The last line has no line feed and must still be read.
    auto parsed = parse("type a\nmove 3 4\npolls 2\nview v.txt\nup");
    EXPECT_TRUE(parsed.errors.empty());
    EXPECT_EQ(parsed.steps, (std::vector<Step>{Keys{{'a'}}, Move{{3, 4}}, Polls{2},
                                               Snapshot{"v.txt", true}, Release{0}}));
}

TEST(InputScript, EmptyTextHasNoSteps)
{
    EXPECT_TRUE(parse("").steps.empty());
    EXPECT_TRUE(parse("").errors.empty());
}

struct BadLine {
    const char* line;
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << '"' << c.line << '"'; }
};

class MalformedLine : public testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsReportedWithItsNumber)
{
    std::string line = GetParam().line;
    SCOPED_TRACE("line: \"" + line + "\"");
    // The line under test comes third, after a step and a comment, so the expected number 3 shows
    // that counting starts at 1 and includes lines that give no step.
    auto parsed = parse("move 1 1\n# comment\n" + line + "\nkey esc\n");
    // Has to end the test on failure, since errors[0] is read next. Exactly one error also means
    // that a bad line is not reported twice.
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].line, 3);
    EXPECT_FALSE(parsed.errors[0].message.empty());
    // The good lines around it are still read.
    EXPECT_EQ(parsed.steps, (std::vector<Step>{Move{{1, 1}}, Keys{{27}}}));
}

// Many rows sit just past a limit of the good ones: codes end at 255, so 256 and -1 fail. A lone 0
// fails because it needs a second code, and two codes are taken only when the first is 0, so "key
// 1 59" fails. Words are case-sensitive, and "f01" is not another spelling of "f1".
const BadLine bad_lines[] = {
    {"jump 1 2"},
    {"Move 1 2"},
    {"move"},
    {"move 1"},
    {"move 1 2 3"},
    {"move x 2"},
    {"move 1 2y"},
    {"move 40000 1"},
    {"click 5"},
    {"down sideways"},
    {"down left right"},
    {"up 1"},
    {"key"},
    {"key nosuchkey"},
    {"key 0"},
    {"key 256"},
    {"key -1"},
    {"key 0 256"},
    {"key 1 59"},
    {"key 0 59 1"},
    {"key f0"},
    {"key f13"},
    {"key f01"},
    {"key ctrl-"},
    {"key ctrl-1"},
    {"key ESC"},
    {"type"},
    {"type caf\xc3\xa9"},
    {"polls"},
    {"polls -1"},
    {"polls many"},
    {"polls 1 2"},
    {"snap"},
    {"view   "},
};

INSTANTIATE_TEST_SUITE_P(Steps, MalformedLine, testing::ValuesIn(bad_lines));

TEST(InputScript, ReportsEveryMalformedLine)
{
    auto parsed = parse("bogus\nmove 1 2\n\nkey nothing\r\nsnap\n");
    ASSERT_EQ(parsed.errors.size(), 3u);
    EXPECT_EQ(parsed.errors[0].line, 1);
    EXPECT_EQ(parsed.errors[1].line, 4);
    EXPECT_EQ(parsed.errors[2].line, 5);
    // The message has to quote the unknown word.
    EXPECT_NE(parsed.errors[0].message.find("bogus"), std::string::npos) << parsed.errors[0].message;
}

}  // namespace
}  // namespace platform::script
