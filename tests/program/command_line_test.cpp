// The command line: --help and --version answer before anything else
// happens; every other argument is left alone.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

struct AnswerCase {
    const char* name;
    std::vector<std::string> args;
    std::string starts;  // what standard output starts with
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class AnswerTest : public MenuTest, public ::testing::WithParamInterface<AnswerCase> {};

// A bad setting, a trace and a window that could not open would all show if
// start-up went any further.
TEST_P(AnswerTest, PrintsToStandardOutputAndEndsWith0TouchingNothing)
{
    const AnswerCase& c = GetParam();
    RunResult r = run("", {.env = {{"MENU_DISPLAY", "nowhere"}}, .args = c.args});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(c.starts)) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n")) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(io() / "trace")) << "the trace was opened";
    EXPECT_FALSE(fs::exists(datfile())) << "the data file was written";
}

INSTANTIATE_TEST_SUITE_P(
    Options, AnswerTest,
    ::testing::Values(AnswerCase{"Help", {"--help"}, "Usage: " MENU_COMMAND " [--help | --version]\n"},
                      AnswerCase{"Version", {"--version"}, MENU_COMMAND " " MENU_VERSION "\n"},
                      AnswerCase{"HelpAfterOtherArguments", {"-x", "file", "--help"}, "Usage: "},
                      AnswerCase{"TheFirstOfTheTwoDecides", {"--version", "--help"}, MENU_COMMAND " "}),
    CaseName());

// The program examines no other argument: it starts as it always does.
struct OtherArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const OtherArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

class OtherArgumentsTest : public MenuTest, public ::testing::WithParamInterface<OtherArgumentsCase> {};

TEST_P(OtherArgumentsTest, AreLeftAlone)
{
    write_menu(default_menu_dat());
    RunResult r = run("key esc\n", {.args = GetParam().args});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.traced("graphics open 640 480")) << r.trace_text();
}

INSTANTIATE_TEST_SUITE_P(Arguments, OtherArgumentsTest,
                         ::testing::Values(OtherArgumentsCase{"Unknown", {"--frobnicate", "-h", "x"}},
                                           OtherArgumentsCase{"HelpAfterDoubleDash", {"--", "--help"}},
                                           OtherArgumentsCase{"Abbreviated", {"--hel", "--vers"}},
                                           OtherArgumentsCase{"Empty", {""}}),
                         CaseName());

// A help that could not be written is no success.
TEST_F(AnswerTest, AFullStandardOutputIsReportedWithStatus74)
{
    std::string command = "'" MENU_BINARY "' --help >/dev/full 2>'" + (io() / "err").string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 74);
    EXPECT_EQ(read_file(io() / "err"), "menu: write error: No space left on device\n");
}

// The help's lists are wrapped to fit a terminal of 80 columns.
TEST_F(AnswerTest, TheHelpFitsIn80Columns)
{
    RunResult r = run("", {.args = {"--help"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79U) << line;
}

}  // namespace
