// The installed documents: the manual page renders without warnings and
// agrees with --help; the desktop entry is valid and names what is installed.
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installed_tree.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using install_test::CommandResult;
using install_test::InstalledTree;
using install_test::run_command;
using test_support::CaseName;
using test_support::read_file;
using test_support::ScratchDir;

namespace {

class DocumentsTest : public ::testing::Test {
protected:
    fs::path man_page() const { return tree.share() / "man/man1" / (std::string(MENU_COMMAND) + ".1.gz"); }

    ScratchDir dir;
    InstalledTree tree{dir / "staged", "/usr"};
};

TEST_F(DocumentsTest, ManPageRendersWithoutWarnings)
{
    CommandResult r = run_command({"man", "--warnings=all", "-l", man_page().string()},
                                  {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* section : {"SYNOPSIS", "OPTIONS", "KEYS", "THE DATA FILE", "ENVIRONMENT", "EXIT STATUS",
                                "FILES", "EXAMPLES"})
        EXPECT_NE(r.out.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
}

// The lines after the one that equals `heading`, up to the next line that
// starts with `next`, or up to a blank line when `next` is empty.
std::vector<std::string> section(const std::string& text, const std::string& heading, const std::string& next)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (inside && (next.empty() ? line.empty() : line.starts_with(next)))
            break;
        if (inside)
            lines.push_back(line);
        inside = inside || line == heading;
    }
    return lines;
}

// The item lines of a manual page's section: each after a ".TP", without
// the escapes for '-' and without quotes.
std::vector<std::string> tagged(const std::vector<std::string>& lines)
{
    std::vector<std::string> items;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1].starts_with(".TP")) {
            std::string item = std::regex_replace(lines[i], std::regex(R"(\\-)"), "-");
            items.push_back(std::regex_replace(item, std::regex("\""), ""));
        }
    return items;
}

// The first group of `pattern` in each line that matches it as a whole.
std::set<std::string> matches(const std::vector<std::string>& lines, const std::string& pattern)
{
    std::set<std::string> found;
    std::regex re(pattern);
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, re))
            found.insert(m[1]);
    return found;
}

// What --help and the manual page both list: the same options, keys,
// settings and exit statuses.
struct ListCase {
    const char* name;
    std::string help_heading, help_pattern;  // a section of --help, and its item lines
    std::string man_heading, man_pattern;    // a section of the page's source, and its item lines
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class AgreementTest : public DocumentsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AgreementTest, HelpAndManPageListTheSame)
{
    const ListCase& c = GetParam();
    CommandResult help = run_command({MENU_BINARY, "--help"});
    ASSERT_EQ(help.status, 0);
    CommandResult page = run_command({"gzip", "-dc", man_page().string()});
    ASSERT_EQ(page.status, 0);
    // A section of --help ends at its blank line, one of the page at the next heading.
    std::set<std::string> in_help = matches(section(help.out, c.help_heading, ""), c.help_pattern);
    std::set<std::string> in_page = matches(tagged(section(page.out, c.man_heading, ".SH")), c.man_pattern);
    EXPECT_FALSE(in_help.empty());
    EXPECT_EQ(in_help, in_page);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AgreementTest,
    ::testing::Values(
        ListCase{"Options", "Options:", R"(  (--[a-z]+) .*)", ".SH OPTIONS",
                 R"(\.B (--[a-z]+))"},
        ListCase{"Keys", "Keys at the menu:", R"(  (\S+) .*)", ".SH KEYS", R"(\.B (\S+))"},
        ListCase{"Settings", "Settings (environment variables):", R"(  (MENU\S*) .*)", ".SH ENVIRONMENT",
                 R"(\.BR? (MENU\S*).*)"},
        ListCase{"ExitStatuses", "Exit status:", R"( +([0-9]+)  .*)", ".SH \"EXIT STATUS\"", R"(\.B ([0-9]+))"}),
    CaseName());

TEST_F(DocumentsTest, DesktopEntryIsValidAndNamesTheInstalledCommandAndIcon)
{
    fs::path entry = tree.share() / "applications" / (std::string(MENU_COMMAND) + ".desktop");
    CommandResult r = run_command({"desktop-file-validate", entry.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    std::string text = read_file(entry);
    std::smatch exec, icon;
    ASSERT_TRUE(std::regex_search(text, exec, std::regex("\nExec=(\\S+)\n")));
    ASSERT_TRUE(std::regex_search(text, icon, std::regex("\nIcon=(\\S+)\n")));
    EXPECT_TRUE(fs::exists(tree.root() / "bin" / exec[1].str())) << exec[1];
    for (const char* size : {"64x64", "128x128"})
        EXPECT_TRUE(fs::exists(tree.share() / "icons/hicolor" / size / "apps" / (icon[1].str() + ".png"))) << size;
}

}  // namespace
