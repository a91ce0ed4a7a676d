// The installed documents: the manual page renders without warnings and
// agrees with --help; the desktop entry is valid and names what is installed.
#include <filesystem>
#include <ostream>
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

// The first word of each line, the roff source's escapes for '-' and its
// quotes taken out.
std::vector<std::string> first_words(const std::vector<std::string>& lines)
{
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::string plain;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (word[i] == '\\' && i + 1 < word.size() && word[i + 1] == '-')
                continue;
            else if (word[i] != '"')
                plain += word[i];
        words.push_back(plain);
    }
    return words;
}

// A section's items in --help: its indented lines.
std::vector<std::string> help_items(const std::vector<std::string>& lines)
{
    std::vector<std::string> items;
    for (const std::string& line : lines)
        if (line.starts_with(" "))
            items.push_back(line);
    return first_words(items);
}

// A section's items in the manual page: each line after a ".TP", without
// its font request.
std::vector<std::string> page_items(const std::vector<std::string>& lines)
{
    std::vector<std::string> items;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1].starts_with(".TP"))
            items.push_back(lines[i].substr(lines[i].find(' ') + 1));
    return first_words(items);
}

bool is_option(const std::string& word) { return word.starts_with("--"); }
bool is_key(const std::string& word) { return !word.empty(); }
bool is_setting(const std::string& word) { return word.starts_with("MENU"); }
bool is_status(const std::string& word)
{
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

std::set<std::string> kept(const std::vector<std::string>& words, bool (*keep)(const std::string&))
{
    std::set<std::string> found;
    for (const std::string& word : words)
        if (keep(word))
            found.insert(word);
    return found;
}

// What --help and the manual page both list: the same options, keys,
// settings and exit statuses.
struct ListCase {
    const char* name;
    std::string help_heading;  // the line before the section in --help
    std::string page_heading;  // the section's heading in the page's source
    bool (*is_item)(const std::string& word);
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
    std::set<std::string> in_help = kept(help_items(section(help.out, c.help_heading, "")), c.is_item);
    std::set<std::string> in_page = kept(page_items(section(page.out, c.page_heading, ".SH")), c.is_item);
    EXPECT_FALSE(in_help.empty());
    EXPECT_EQ(in_help, in_page);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AgreementTest,
    ::testing::Values(ListCase{"Options", "Options:", ".SH OPTIONS", is_option},
                      ListCase{"Keys", "Keys at the menu:", ".SH KEYS", is_key},
                      ListCase{"Settings", "Settings (environment variables):", ".SH ENVIRONMENT", is_setting},
                      ListCase{"ExitStatuses", "Exit status:", ".SH \"EXIT STATUS\"", is_status}),
    CaseName());

TEST_F(DocumentsTest, DesktopEntryIsValidAndNamesTheInstalledCommandAndIcon)
{
    fs::path entry = tree.share() / "applications" / (std::string(MENU_COMMAND) + ".desktop");
    CommandResult r = run_command({"desktop-file-validate", entry.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    std::string exec, icon, terminal, window_class;
    std::istringstream lines(read_file(entry));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Exec="))
            exec = line.substr(5);
        if (line.starts_with("Icon="))
            icon = line.substr(5);
        if (line.starts_with("Terminal="))
            terminal = line.substr(9);
        if (line.starts_with("StartupWMClass="))
            window_class = line.substr(15);
    }
    ASSERT_FALSE(exec.empty() || icon.empty());
    EXPECT_EQ(terminal, "false") << "no terminal window: the program's own text screen shows what commands print";
    EXPECT_EQ(window_class, MENU_COMMAND) << "a dock matches the program's window to the entry by its class";
    EXPECT_TRUE(fs::exists(tree.root() / "bin" / exec)) << exec;
    for (const char* size : {"64x64", "128x128"})
        EXPECT_TRUE(fs::exists(tree.share() / "icons/hicolor" / size / "apps" / (icon + ".png"))) << size;
}

}  // namespace
