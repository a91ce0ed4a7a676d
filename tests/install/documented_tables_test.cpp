// The README and the manual page list the settings and exit statuses of the
// program's own tables: every one of them, no other, each setting with its
// default and each status with what it means.
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/ending.h"
#include "platform/settings/settings_table.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using test_support::read_file;

namespace {

// The path is fixed at build time by MENU_SOURCE_DIR, so the documents come from the source tree,
// not from an installed copy. The page is the unrendered ".in" source, which is why its roff has
// to be parsed below.
std::string readme() { return read_file(fs::path(MENU_SOURCE_DIR) / "README.md"); }
std::string man_page_source() { return read_file(fs::path(MENU_SOURCE_DIR) / "packaging/command.1.in"); }

// Strips spaces only; tabs stay. For " 69 " first is 1 and the last non-space is at 2, so two
// characters are kept.
std::string trimmed(std::string_view s)
{
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return "";
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Keys from the documents and names from the program's table both pass through here, so that words
// after a name do not keep the two from matching. Blank text gives an empty word.
std::string first_word(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// Text compared as a reader sees it: the first letter's case aside.
std::string from_lower_case(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// The lines of the section under a heading, up to the next heading of the
// same kind (lines starting with `next`).
std::vector<std::string> section(const std::string& text, const std::string& heading, const std::string& next)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The heading itself starts with `next` too, so `inside` is set only at the end of the
        // pass: the heading neither ends its own section nor is collected. A heading must equal
        // the whole line; one that is not found gives no lines.
        if (inside && line.starts_with(next))
            break;
        if (inside)
            lines.push_back(line);
        inside = inside || line == heading;
    }
    return lines;
}

// A Markdown table's rows under the heading, header and rule left out, as
// plain cells (code marks taken out), by the first word of the first cell.
std::map<std::string, std::vector<std::string>> readme_rows(const std::string& heading)
{
    std::map<std::string, std::vector<std::string>> rows;
    bool header = true;
    for (const std::string& line : section(readme(), heading, "## ")) {
        if (!line.starts_with("|"))
            continue;
        std::vector<std::string> cells;
        std::string cell;
        // Starts after the leading bar. A cell is stored when its closing bar is met, so text
        // after the last bar is dropped. "| `A` | x\|y |" gives "A" and "x|y".
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|')
                cell += line[++i];
            else if (line[i] == '|')
                cells.push_back(trimmed(std::exchange(cell, "")));
            else if (line[i] != '`')
                cell += line[i];
        }
        // The exchange stands first, so that the section's first table line is dropped whatever it
        // holds and the flag is cleared for the rest.
        if (std::exchange(header, false) || cells.empty() || cells[0].starts_with("---"))
            continue;
        rows[first_word(cells[0])] = cells;
    }
    return rows;
}

// A line of the page's source as it reads: macros' words (alternating
// fonts run together), escapes for characters written out, font changes
// dropped. Other requests read as nothing.
std::string plain_roff(const std::string& line)
{
    std::string text;
    if (line.starts_with(".")) {
        // For a request without arguments, such as ".TP", find gives npos and substr stops at the
        // line's end, leaving "TP".
        std::string request = line.substr(1, line.find(' ') - 1);
        bool alternating = request.size() == 2 && request.find_first_not_of("BIR") == std::string::npos;
        if (request != "B" && request != "I" && !alternating)
            return "";
        std::vector<std::string> words;
        std::string word;
        bool quoted = false;
        // Splits the arguments at spaces outside quotes; the quotes themselves are dropped.
        // Without arguments the loop runs over an empty string and the text stays empty.
        for (char c : line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1)) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ' ' && !quoted)
                words.push_back(std::exchange(word, ""));
            else
                word += c;
        }
        words.push_back(word);
        for (std::size_t i = 0; i < words.size(); ++i)
            text += (i > 0 && !alternating ? " " : "") + words[i];
    } else {
        text = line;
    }
    static const std::pair<std::string_view, std::string_view> escapes[] = {
        {"\\-", "-"},  {"\\(mu", "x"}, {"\\(dq", "\""}, {"\\(aq", "'"}, {"\\|", ""},  {"\\&", ""},
        {"\\fB", ""},  {"\\fI", ""},   {"\\fR", ""},    {"\\fP", ""},   {"\\e", "\\"},
    };
    // Table order matters: "\e" comes last, since the backslash it writes could otherwise form a
    // new escape with the letters after it. Every replacement is shorter than its escape, so the
    // repeated search ends.
    for (const auto& [escape, plain] : escapes)
        for (std::size_t at; (at = text.find(escape)) != std::string::npos;)
            text.replace(at, escape.size(), plain);
    return text;
}

// The manual page's tagged paragraphs under a heading, as plain text by the
// first word of their tags.
std::map<std::string, std::string> page_items(const std::string& heading)
{
    std::map<std::string, std::string> items;
    std::vector<std::string> lines = section(man_page_source(), heading, ".SH");
    // The tag is the line after ".TP", hence the bound of i + 1; it also holds for an empty
    // section, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].starts_with(".TP"))
            continue;
        std::string body;
        for (std::size_t j = i + 2; j < lines.size(); ++j) {
            if (lines[j].starts_with(".TP") || lines[j].starts_with(".PP") || lines[j].starts_with(".IP"))
                break;
            std::string plain = plain_roff(lines[j]);
            // Source lines are joined with one space, except before closing punctuation and for
            // lines that read as nothing. The emptiness test must precede plain[0].
            bool joined = body.empty() || plain.empty() || std::string_view(".,;:)").find(plain[0]) != std::string_view::npos;
            body += (joined ? "" : " ") + plain;
        }
        items[first_word(plain_roff(lines[i + 1]))] = body;
    }
    return items;
}

std::set<std::string> setting_names()
{
    std::set<std::string> names;
    for (const platform::SettingRow& row : platform::settings_table)
        names.insert(first_word(std::string(row.name)));
    return names;
}

std::set<std::string> status_numbers()
{
    // Kept as text, to compare with the documents' keys; rows sharing a status count once.
    std::set<std::string> numbers;
    for (const platform::StatusRow& row : platform::exit_status_table)
        numbers.insert(std::to_string(row.status));
    return numbers;
}

// Leaves out keys of other kinds, so that an unrelated row or tag under the heading does not fail
// the comparison. Works for both maps, whatever their values.
template <typename Map>
std::set<std::string> keys_where(const Map& map, bool (*keep)(const std::string&))
{
    std::set<std::string> keys;
    for (const auto& [key, value] : map)
        if (keep(key))
            keys.insert(key);
    return keys;
}

bool is_setting(const std::string& word) { return word.starts_with("MENU"); }
bool is_status(const std::string& word)
{
    // The emptiness test is needed because find_first_not_of also gives npos for an empty word.
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

TEST(DocumentedSettingsTest, TheReadmeListsEachWithItsValuesAndDefault)
{
    auto rows = readme_rows("## Settings");
    // Set equality catches a missing setting and a surplus one alike. It has to stop the test:
    // rows[...] below would insert an empty row for an absent name.
    ASSERT_EQ(keys_where(rows, is_setting), setting_names());
    for (const platform::SettingRow& setting : platform::settings_table) {
        const std::vector<std::string>& cells = rows[first_word(std::string(setting.name))];
        // Ends the test before cells[1] and cells[2] could be read out of range.
        ASSERT_GE(cells.size(), 3U) << setting.name;
        EXPECT_EQ(cells[1], setting.values) << setting.name;
        EXPECT_EQ(cells[2], setting.default_value) << setting.name;
    }
}

TEST(DocumentedSettingsTest, TheManualPageListsEachWithItsDefault)
{
    auto items = page_items(".SH ENVIRONMENT");
    ASSERT_EQ(keys_where(items, is_setting), setting_names());
    for (const platform::SettingRow& setting : platform::settings_table) {
        const std::string& body = items[first_word(std::string(setting.name))];
        // The full stop belongs to the search: with a default of 5, "Default: 50." must not pass.
        EXPECT_NE(body.find("Default: " + std::string(setting.default_value) + "."), std::string::npos)
            << setting.name << " should say \"Default: " << setting.default_value << ".\"; it says: " << body;
    }
}

TEST(DocumentedStatusesTest, TheReadmeListsEachWithWhatItMeans)
{
    auto rows = readme_rows("## Exit statuses");
    ASSERT_EQ(keys_where(rows, is_status), status_numbers());
    for (const platform::StatusRow& status : platform::exit_status_table) {
        const std::vector<std::string>& cells = rows[std::to_string(status.status)];
        ASSERT_GE(cells.size(), 2U) << status.status;
        // Only the beginning has to agree: the cell is cut to the length of the table's text, so
        // the README may go on with more detail.
        EXPECT_EQ(from_lower_case(cells[1]).substr(0, status.when.size()), from_lower_case(std::string(status.when)))
            << status.status;
    }
}

TEST(DocumentedStatusesTest, TheManualPageListsEachWithWhatItMeans)
{
    // The quotes are part of the heading, as section() compares raw source lines.
    auto items = page_items(".SH \"EXIT STATUS\"");
    ASSERT_EQ(keys_where(items, is_status), status_numbers());
    // The table's wording may be wrapped over several source lines, since page_items() has already
    // joined them.
    for (const platform::StatusRow& status : platform::exit_status_table)
        EXPECT_EQ(from_lower_case(items[std::to_string(status.status)]).substr(0, status.when.size()),
                  from_lower_case(std::string(status.when)))
            << status.status;
}

}  // namespace
