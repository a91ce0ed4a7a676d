// The example menu kept in the repository: a data file the program reads and
// writes back unchanged, with every field within what the editors allow.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

const std::string example_path = std::string(MENU_SOURCE_DIR) + "/examples/menu.dat";

std::vector<std::string> crlf_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST(ExampleMenu, Has31LinesWithFieldsWithinTheEditorsLimits)
{
    std::string text = read_file(example_path);
    std::vector<std::string> lines = crlf_lines(text);
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 31) << "a CR that is not part of a line end";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 31) << "a line end without its CR";
    int a, b, c;
    EXPECT_EQ(std::sscanf(lines[0].c_str(), "%d %d %d", &a, &b, &c), 3) << lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
        ASSERT_GE(line.size(), 7u);
        EXPECT_TRUE(line[0] == 'y' || line[0] == 'n');
        EXPECT_EQ(line.substr(1, 1) + line.substr(3, 1), "  ");
        EXPECT_TRUE(line[2] == 'y' || line[2] == 'n');
        std::vector<std::string> fields;
        std::istringstream rest(line.substr(4));
        for (std::string f; std::getline(rest, f, ',');)
            fields.push_back(f);
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(line.back(), ',');
        EXPECT_LE(fields[0].size(), 8u) << "label";
        EXPECT_LE(fields[1].size(), 50u) << "directory or title";
        EXPECT_LE(fields[2].size(), 13u) << "command";
        EXPECT_EQ(fields[0].find(' '), std::string::npos) << "a label starting with a blank loses it";
    }
}

class ExampleMenuTest : public MenuTest {};

TEST_F(ExampleMenuTest, IsWrittenBackUnchangedAfterAnEdit)
{
    std::string example = read_file(example_path);
    write_menu(example);
    RunResult r = run(move_to(cell_centre(0)) + "key insert\nkey f10\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(datfile()), example);
}

TEST_F(ExampleMenuTest, FirstEntryRunsAndReturns)
{
    write_menu(read_file(example_path));
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n", .env = {{"HOME", dir.path().string()}}});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(r.traced("spawn status 0")) << r.trace_text();
    EXPECT_TRUE(r.out.ends_with(" Enter to continue:  \n")) << r.out;
    EXPECT_EQ(r.count_prefix("graphics open"), 2) << r.trace_text();
}

}  // namespace
