// Shared set-up of the editor tests: the menu screen painted as the keyboard
// commands leave it, keys written as text, and the tones counted in the trace.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "colors/colors.h"
#include "edit/edit.h"
#include "menu_screen_fixture.h"
#include "platform/input/dos_keys.h"
#include "trace_fixture.h"

namespace editor_test {

// The codes of a key sequence: a character stands for its own code; {name}
// for a named key (enter, esc, bs, ctrl-c, f1, f10, home, up, left, right,
// end, down, ins, del); {N} for the ordinary code N and {0 N} for the
// extended key with scan code N.
inline std::vector<int> codes_of(std::string_view keys)
{
    namespace k = platform::dos_key;
    static const std::map<std::string_view, std::vector<int>> named = {
        {"enter", {k::enter}},   {"esc", {k::esc}},         {"bs", {k::backspace}},
        {"ctrl-c", {k::ctrl_a + 2}},
        {"f1", {0, k::f1}},      {"f10", {0, k::function_key(10)}},
        {"home", {0, k::home}},  {"up", {0, k::up}},        {"left", {0, k::left}},
        {"right", {0, k::right}}, {"end", {0, k::end}},     {"down", {0, k::down}},
        {"ins", {0, k::insert}}, {"del", {0, k::del}},
    };
    std::vector<int> codes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '{') {
            codes.push_back(static_cast<unsigned char>(keys[i]));
            continue;
        }
        const std::size_t close = keys.find('}', i);
        const std::string name(keys.substr(i + 1, close - i - 1));
        i = close;
        if (auto it = named.find(name); it != named.end())
            codes.insert(codes.end(), it->second.begin(), it->second.end());
        else if (name.starts_with("0 "))
            codes.insert(codes.end(), {0, std::stoi(name.substr(2))});
        else
            codes.push_back(std::stoi(name));
    }
    return codes;
}

// What a key sequence leaves in a text editor.
struct TextOutcome {
    std::string text;
    int cursor;
    int insert;
    int tones;  // how often the error tone sounded
};

// The menu screen painted, with the keyboard queue empty and the trace taken.
class EditorTest : public menu_screen_test::MenuScreenTest {
protected:
    using MenuScreenTest::MenuScreenTest;

    void SetUp() override
    {
        MenuScreenTest::SetUp();
        platform::runtime().input.keys = {};
        PAINTSCREEN();
        MS_HIDE();
        trace.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(platform::runtime().input.keys.empty()) << "the editor ended before its last key";
        platform::runtime().input.keys = {};
        MenuScreenTest::TearDown();
    }

    // Queues the keys for the editor about to run.
    static void press(std::string_view keys)
    {
        for (int code : codes_of(keys))
            platform::runtime().input.keys.push_ordinary(code);
    }
    int tones() const { return static_cast<int>(trace.count("tone 80")); }
    void expect_outcome(const char* text, const TextOutcome& expected) const
    {
        EXPECT_EQ(std::string(text), expected.text);
        EXPECT_EQ(CURSR, expected.cursor);
        EXPECT_EQ(INSERT, expected.insert);
        EXPECT_EQ(tones(), expected.tones);
    }

    trace_test::TraceCapture trace;
};

}  // namespace editor_test
