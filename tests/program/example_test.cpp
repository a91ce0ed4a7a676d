// The example menus kept in the repository: data files with every field
// within what the editors allow; the everyday one the program reads and
// writes back unchanged, the kiosk's one without a way to a shell.
#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_menu.h"

using namespace menu_test;

namespace {

const std::string example_path = std::string(MENU_SOURCE_DIR) + "/examples/menu.dat";
const std::string kiosk_path = std::string(MENU_SOURCE_DIR) + "/examples/kiosk/menu.dat";

// Splits at each CR LF and leaves the line ends out: "a\r\nb\r\n" gives "a" and "b", and empty
// text gives no lines. A tail without CR LF is not returned; it fails the calling test instead,
// because start then stops short of the text's size.
std::vector<std::string> crlf_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// An entry line's label, directory and command.
std::vector<std::string> fields_of(const std::string& line)
{
    // The first four characters are the two y/n flags, each with its blank, so "y n
    // Notes,/tmp,ls," is read from "Notes". The closing comma adds no fourth field, since getline
    // stops at the end of the input; empty fields between commas do count, so ",,," gives three.
    std::vector<std::string> fields;
    std::istringstream rest(line.size() > 4 ? line.substr(4) : "");
    for (std::string f; std::getline(rest, f, ',');)
        fields.push_back(f);
    return fields;
}

class ExampleMenuFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleMenuFile, Has31LinesWithFieldsWithinTheEditorsLimits)
{
    std::string text = read_file(GetParam());
    std::vector<std::string> lines = crlf_lines(text);
    ASSERT_EQ(lines.size(), 31u);
    // The 31 line ends found above account for 31 CRs and 31 LFs, so a higher count means a stray
    // one inside a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 31) << "a CR that is not part of a line end";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 31) << "a line end without its CR";
    int a, b, c;
    EXPECT_EQ(std::sscanf(lines[0].c_str(), "%d %d %d", &a, &b, &c), 3) << lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
        // Seven is the shortest possible line: four characters of flags and blanks, then three
        // commas around empty fields. Stopping here also keeps the indexing below within the line.
        ASSERT_GE(line.size(), 7u);
        EXPECT_TRUE(line[0] == 'y' || line[0] == 'n');
        EXPECT_EQ(line.substr(1, 1) + line.substr(3, 1), "  ");
        EXPECT_TRUE(line[2] == 'y' || line[2] == 'n');
        std::vector<std::string> fields = fields_of(line);
        ASSERT_EQ(fields.size(), 3u);
        // Three fields alone do not prove the last comma: "a,b,c" and "a,b,c," both split into
        // three.
        EXPECT_EQ(line.back(), ',');
        EXPECT_LE(fields[0].size(), 8u) << "label";
        EXPECT_LE(fields[1].size(), 50u) << "directory or title";
        EXPECT_LE(fields[2].size(), 13u) << "command";
        EXPECT_EQ(fields[0].find(' '), std::string::npos) << "a label starting with a blank loses it";
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, ExampleMenuFile, ::testing::Values(example_path, kiosk_path),
                         [](const ::testing::TestParamInfo<std::string>& menu) {
                             // The parameters are paths, and their slashes are not allowed in a
                             // test name.
                             return std::string(menu.param == kiosk_path ? "Kiosk" : "Everyday");
                         });

// Kiosk use locks the menu only while its user cannot reach a shell: no
// entry starts one, nor a program that lets its user start one (an editor,
// a pager, a program that runs others).
TEST(KioskMenu, NoEntryStartsAShellOrAProgramThatGivesOne)
{
    // Bare program names, compared with the command's first word after any directory is removed.
    // Programs that run their arguments, such as env and xargs, must be listed because later words
    // are not looked up.
    const std::set<std::string> escapes = {"sh", "bash", "dash", "zsh", "csh", "ksh", "fish", "su", "sudo",
                                           "vi", "vim", "nvim", "view", "ed", "nano", "emacs", "mc", "less",
                                           "more", "most", "man", "info", "top", "htop", "screen", "tmux",
                                           "env", "exec", "xterm", "python3", "perl", "awk", "find", "xargs"};
    const std::vector<std::string> lines = crlf_lines(read_file(kiosk_path));
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = fields_of(lines[i]);
        ASSERT_EQ(fields.size(), 3u);
        const std::string& command = fields[2];
        SCOPED_TRACE(fields[0] + ": " + command);
        EXPECT_EQ(command.find_first_of(";&|`$()<>\\"), std::string::npos) << "one plain program a line";
        std::istringstream words(command);
        std::string program;
        words >> program;
        // "/usr/bin/vi" is looked up as "vi". Without a slash rfind gives npos, and npos + 1 wraps
        // to 0, so the whole word is used. An empty command leaves an empty program name, which is
        // not in the set.
        EXPECT_FALSE(escapes.contains(program.substr(program.rfind('/') + 1)));
    }
}

class ExampleMenuTest : public MenuTest {};

TEST_F(ExampleMenuTest, IsWrittenBackUnchangedAfterAnEdit)
{
    std::string example = read_file(example_path);
    write_menu(example);
    // F10 saves the form with no field changed, so the comparison covers how the whole file is
    // read and written, not just entry 0.
    RunResult r = run(move_to(cell_centre(0)) + "key insert\nkey f10\nkey esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(datfile()), example);
}

TEST_F(ExampleMenuTest, FirstEntryRunsAndReturns)
{
    write_menu(read_file(example_path));
    // The newline on standard input answers the "Enter to continue" prompt, and HOME points to the
    // scratch directory instead of the tester's own.
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n", .env = {{"HOME", dir.path().string()}}});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(r.traced("spawn status 0")) << r.trace_text();
    EXPECT_TRUE(r.out.ends_with(" Enter to continue:  \n")) << r.out;
    // Graphics opens once at the start and once more when the menu returns after the command.
    EXPECT_EQ(r.count_prefix("graphics open"), 2) << r.trace_text();
}

}  // namespace
