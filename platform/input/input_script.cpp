/*
 * Turns the text of an input script into a list of steps and a list of errors. parse cuts the text
 * into lines, skips blank and comment lines, and hands each other line to parse_line, which looks
 * up its first word in step_parsers and calls the parser found there. A parser appends to the
 * shared step list only once its whole line has passed the checks, so a malformed line adds no
 * steps. Errors do not stop the parsing, so one pass reports every bad line. Lines and words are
 * views into the caller's text, while the steps and messages own their strings and may outlive it.
 */
#include "platform/input/input_script.h"

#include <charconv>
#include <optional>

#include "platform/input/dos_keys.h"
#include "platform/input/input_state.h"

namespace platform::script {
namespace {

constexpr std::string_view blanks = " \t";

// For "  a b " first is 2 and the last nonblank is at 4, so 3 characters remain: "a b". Inner
// blanks are kept.
std::string_view trimmed(std::string_view s)
{
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    for (;;) {
        auto first = s.find_first_not_of(blanks);
        if (first == std::string_view::npos)
            return out;
        s.remove_prefix(first);
        // With no blank left, find_first_of gives npos, and the minimum turns that into the end of
        // the text.
        auto end = std::min(s.find_first_of(blanks), s.size());
        out.push_back(s.substr(0, end));
        s.remove_prefix(end);
    }
}

// What follows the first word and one blank: the text of `type`, the file of `snap`.
std::string_view rest_after_word(std::string_view line)
{
    // The line must hold a word: for a blank one the search gives npos and substr throws. Only one
    // blank is dropped after the word, so "type  x" yields " x", with its second blank.
    line = line.substr(line.find_first_not_of(blanks));
    auto end = line.find_first_of(blanks);
    return end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
}

// Takes a decimal number from lo to hi that fills the whole word. "12x" stops early and is
// refused, as are an empty word, a leading plus sign and a value too large for Int.
template <typename Int>
std::optional<Int> number(std::string_view w, Int lo, Int hi)
{
    Int n{};
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
    if (ec != std::errc{} || end != w.data() + w.size() || n < lo || n > hi)
        return std::nullopt;
    return n;
}

std::string quote(std::string_view w) { return "\"" + std::string(w) + "\""; }

struct NamedKey {
    std::string_view name;
    bool extended;
    int code;
};

constexpr NamedKey named_keys[] = {
    {"esc", false, dos_key::esc},
    {"enter", false, dos_key::enter},
    {"backspace", false, dos_key::backspace},
    {"tab", false, dos_key::tab},
    {"space", false, dos_key::space},
    {"insert", true, dos_key::insert},
    {"delete", true, dos_key::del},
    {"home", true, dos_key::home},
    {"end", true, dos_key::end},
    {"pgup", true, dos_key::pgup},
    {"pgdn", true, dos_key::pgdn},
    {"up", true, dos_key::up},
    {"down", true, dos_key::down},
    {"left", true, dos_key::left},
    {"right", true, dos_key::right},
};

// The codes of `key NAME`, or nothing when the name is unknown.
std::optional<std::vector<int>> key_by_name(std::string_view name)
{
    for (const auto& k : named_keys)
        if (k.name == name)
            return k.extended ? std::vector<int>{0, k.code} : std::vector<int>{k.code};
    // The length of 6 leaves exactly one character after "ctrl-", so name[5] is there to read.
    // "ctrl-c" gives 1 + 2 = 3.
    if (name.size() == 6 && name.starts_with("ctrl-") && name[5] >= 'a' && name[5] <= 'z')
        return std::vector<int>{dos_key::ctrl_a + (name[5] - 'a')};
    // f1 .. f12, without leading zeros
    if (name.size() >= 2 && name[0] == 'f' && name[1] != '0')
        if (auto n = number<int>(name.substr(1), 1, 12))
            return std::vector<int>{0, dos_key::function_key(*n)};
    return std::nullopt;
}

std::optional<unsigned> button_by_name(std::string_view name)
{
    if (name == "left")
        return left_button;
    if (name == "right")
        return right_button;
    if (name == "middle")
        return middle_button;
    return std::nullopt;
}

// One step's line: its first word, the words after it, and the whole line.
struct Line {
    std::string_view step;
    std::vector<std::string_view> args;
    std::string_view text;
};

// Each parser adds the steps of one line, or says what is wrong with it.
using Problem = std::optional<std::string>;

// Both coordinates are checked before the first step is added, so a bad Y leaves no stray Move
// behind.
Problem move_or_click(const Line& line, std::vector<Step>& steps)
{
    if (line.args.size() != 2)
        return std::string(line.step) + " needs X and Y";
    auto x = number<int>(line.args[0], -32768, 32767);
    auto y = number<int>(line.args[1], -32768, 32767);
    if (!x)
        return quote(line.args[0]) + " is not a position";
    if (!y)
        return quote(line.args[1]) + " is not a position";
    steps.emplace_back(Move{{*x, *y}});
    if (line.step == "click") {
        steps.emplace_back(Press{left_button});
        // Releasing with 0 also lets go of buttons that an earlier `down` still holds, not just
        // the left one.
        steps.emplace_back(Release{0});
    }
    return std::nullopt;
}

Problem down_or_up(const Line& line, std::vector<Step>& steps)
{
    if (line.args.size() > 1)
        return std::string(line.step) + " takes at most one button";
    unsigned bits = 0;
    if (!line.args.empty()) {
        auto b = button_by_name(line.args[0]);
        if (!b)
            return "unknown button " + quote(line.args[0]) + " (left, right or middle)";
        // If no button is named, bits stays 0, which `down` turns into the left button and `up`
        // passes on as a release of every held button.
        bits = *b;
    }
    if (line.step == "down")
        steps.emplace_back(Press{bits ? bits : left_button});
    else
        steps.emplace_back(Release{bits});
    return std::nullopt;
}

// A number is a key code, not the character: `key 5` queues code 5, while the digit 5 is `key 53`
// or `type 5`. Names are matched in lower case only.
Problem key(const Line& line, std::vector<Step>& steps)
{
    const auto& args = line.args;
    if (args.empty() || args.size() > 2)
        return "key needs a name, a code N, or 0 and a scan code";
    if (args.size() == 2) {
        auto scan = number<int>(args[1], 0, 255);
        // The first word is compared as text, so "00 59" is refused although its value is 0.
        if (args[0] != "0" || !scan)
            return "an extended key is 0 and a scan code 0 to 255";
        steps.emplace_back(Keys{{0, *scan}});
        return std::nullopt;
    }
    if (auto code = number<int>(args[0], 1, 255)) {
        steps.emplace_back(Keys{{*code}});
        return std::nullopt;
    }
    // The range above starts at 1 because a lone 0 announces an extended key; this gives it a
    // message of its own instead of "unknown key".
    if (args[0] == "0")
        return "key 0 needs a scan code";
    auto codes = key_by_name(args[0]);
    if (!codes)
        return "unknown key " + quote(args[0]);
    steps.emplace_back(Keys{std::move(*codes)});
    return std::nullopt;
}

// The whole text becomes one Keys step, so its codes enter the queue together. Blanks at the end
// of the line are typed too: "type a " gives 97 and 32.
Problem type(const Line& line, std::vector<Step>& steps)
{
    auto text = rest_after_word(line.text);
    if (text.empty())
        return "type needs text";
    Keys keys;
    for (char c : text) {
        // Where char is signed, bytes above 127 are negative and fail the first test; where it is
        // unsigned, they fail the second. A tab, 9, is refused as well.
        if (c < 32 || c > 126)
            return "type takes printable ASCII characters only";
        keys.codes.push_back(c);
    }
    steps.emplace_back(std::move(keys));
    return std::nullopt;
}

Problem polls(const Line& line, std::vector<Step>& steps)
{
    // The unsigned type makes a negative count fail to parse, so it is reported like a missing
    // one.
    auto n = line.args.size() == 1 ? number<unsigned long long>(line.args[0], 0, 1'000'000'000'000ULL)
                                   : std::nullopt;
    if (!n)
        return "polls needs a count";
    steps.emplace_back(Polls{*n});
    return std::nullopt;
}

Problem snap_or_view(const Line& line, std::vector<Step>& steps)
{
    // The name is taken from the line rather than from args, so a file name may contain blanks;
    // those around it are dropped.
    auto file = trimmed(rest_after_word(line.text));
    if (file.empty())
        return std::string(line.step) + " needs a file name";
    steps.emplace_back(Snapshot{std::string(file), line.step == "view"});
    return std::nullopt;
}

struct StepParser {
    std::string_view step;
    Problem (*parse)(const Line&, std::vector<Step>&);
};

// A new step needs an entry here and a parser that returns nothing on success. Parsers shared by
// two words tell them apart by line.step.
constexpr StepParser step_parsers[] = {
    {"move", move_or_click}, {"click", move_or_click}, {"down", down_or_up}, {"up", down_or_up},
    {"key", key},            {"type", type},           {"polls", polls},     {"snap", snap_or_view},
    {"view", snap_or_view},
};

// Adds the steps of one line, or returns what is wrong with it.
Problem parse_line(std::string_view text, std::vector<Step>& steps)
{
    auto w = words(text);
    // w[0] needs at least one word, which parse ensures by skipping blank lines.
    Line line{w[0], {w.begin() + 1, w.end()}, text};
    for (const StepParser& p : step_parsers)
        if (p.step == line.step)
            return p.parse(line, steps);
    return "unknown step " + quote(line.step);
}

}  // namespace

Parsed parse(std::string_view text)
{
    Parsed out;
    int number = 0;
    while (!text.empty()) {
        // A last line without a newline ends at the end of the text, and the second minimum keeps
        // remove_prefix from going one past it.
        auto end = std::min(text.find('\n'), text.size());
        auto line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank and comment lines are skipped, so that errors carry the line's
        // place in the script.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        auto content = trimmed(line);
        // A # counts only at the start of a line: "type a # b" types all of "a # b".
        if (content.empty() || content.starts_with('#'))
            continue;
        // Gets line, not content, because trimming would lose the trailing blanks of a `type`
        // step.
        if (auto error = parse_line(line, out.steps))
            out.errors.push_back({number, std::move(*error)});
    }
    return out;
}

}  // namespace platform::script
