// Host key presses to DOS key codes, as a window puts them in the keyboard
// queue, and to the bytes the text screen's terminal sends for them.
#include <ostream>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/host_keys.h"
#include "platform/text/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// A key press and what it gives: nothing, for a key that gives nothing.
template <class Gives>
struct HostKeyCase {
    const char* name;
    HostKeyPress press;
    // An empty value means that the mapping must return nothing at all, which is not the same as a
    // key with code 0.
    std::optional<Gives> expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
    // failing case would be shown as the raw bytes of the struct.
    friend void PrintTo(const HostKeyCase& c, std::ostream* os) { *os << c.name; }
};

using KeyCase = HostKeyCase<DosKey>;

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
// Designated initializers must follow the order in which the members are declared, so shift is
// named before ctrl here, and ctrl before alt below.
constexpr KeyModifiers ctrl_shift{.shift = true, .ctrl = true};
constexpr KeyModifiers ctrl_alt{.ctrl = true, .alt = true};
constexpr bool num_lock = true;

// The second field is 0 because these keys need no detail. letter() and keypad() put a character
// there and function() the key's number, so F10 is {HostKey::function, 10, held}.
constexpr HostKeyPress key(HostKey k, KeyModifiers held = none, bool num = false) { return {k, 0, held, num}; }
constexpr HostKeyPress letter(char c, KeyModifiers held = none) { return {HostKey::letter, c, held}; }
constexpr HostKeyPress function(int n, KeyModifiers held = none) { return {HostKey::function, n, held}; }
// c is the character on the key, not what the key does; the Num Lock flag decides that.
// keypad('8') is expected to act as Up, and keypad('8', num_lock) to give nothing.
constexpr HostKeyPress keypad(char c, bool num = false) { return {HostKey::keypad, c, none, num}; }

constexpr DosKey ordinary(int code) { return {false, code}; }
// The input script writes such a key as two codes, 0 and then this one: extended(59) here is
// Keys{{0, 59}} for its line "key f1".
constexpr DosKey extended(int code) { return {true, code}; }

class KeyPress : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyPress, GivesItsDosCodes)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.name);
    auto got = dos_key_of(c.press);
    // Ends the test when only one side has a value, so both optionals can be dereferenced inside
    // the if below. When both are empty, this is the whole check.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(*got, *c.expected) << "extended " << got->extended << " code " << got->code;
    }
}

// Ctrl with a letter gives the letter's place in the alphabet: q is the 17th, so 17. Shift on top
// changes nothing, and Ctrl+Shift+Z is still 26. Ctrl with Alt does not count as Ctrl, so that 'a'
// gives nothing instead of 1. F1 to F10 run from 59 to 68, which is 58 + n, but F11 and F12 are
// 133 and 134, so the formula must not be carried past 10.
const KeyCase key_cases[] = {
    {"Enter", key(HostKey::enter), ordinary(13)},
    {"ShiftEnter", key(HostKey::enter, shift), ordinary(13)},
    {"KeypadEnter", key(HostKey::enter, none, num_lock), ordinary(13)},
    {"Esc", key(HostKey::escape), ordinary(27)},
    {"Backspace", key(HostKey::backspace), ordinary(8)},
    {"Tab", key(HostKey::tab), ordinary(9)},
    {"CtrlA", letter('a', ctrl), ordinary(1)},
    {"CtrlC", letter('c', ctrl), ordinary(3)},
    {"CtrlShiftZ", letter('z', ctrl_shift), ordinary(26)},
    {"CtrlQ", letter('q', ctrl), ordinary(17)},
    {"F1", function(1), extended(59)},
    {"F2", function(2), extended(60)},
    {"F10", function(10), extended(68)},
    {"F11", function(11), extended(133)},
    {"F12", function(12), extended(134)},
    {"Home", key(HostKey::home), extended(71)},
    {"Up", key(HostKey::up), extended(72)},
    {"PgUp", key(HostKey::page_up), extended(73)},
    {"Left", key(HostKey::left), extended(75)},
    {"Right", key(HostKey::right), extended(77)},
    {"End", key(HostKey::end), extended(79)},
    {"Down", key(HostKey::down), extended(80)},
    {"PgDn", key(HostKey::page_down), extended(81)},
    {"Insert", key(HostKey::insert), extended(82)},
    {"Delete", key(HostKey::del), extended(83)},
    {"ShiftF1", function(1, shift), extended(59)},
    // The keypad with Num Lock off: the same codes as the grey keys.
    {"Keypad7", keypad('7'), extended(71)},
    {"Keypad8", keypad('8'), extended(72)},
    {"Keypad9", keypad('9'), extended(73)},
    {"Keypad4", keypad('4'), extended(75)},
    {"Keypad6", keypad('6'), extended(77)},
    {"Keypad1", keypad('1'), extended(79)},
    {"Keypad2", keypad('2'), extended(80)},
    {"Keypad3", keypad('3'), extended(81)},
    {"Keypad0", keypad('0'), extended(82)},
    {"KeypadPeriod", keypad('.'), extended(83)},
    // With Num Lock on the keypad types digits, which come as text.
    {"Keypad8NumLock", keypad('8', num_lock), std::nullopt},
    {"Keypad5", keypad('5'), std::nullopt},
    // Printable keys come as text, not as key presses.
    {"LetterA", letter('a'), std::nullopt},
    {"ShiftA", letter('a', shift), std::nullopt},
    {"Space", key(HostKey::space), std::nullopt},
    {"CtrlAltA", letter('a', ctrl_alt), std::nullopt},
    {"Ctrl1", key(HostKey::other, ctrl), std::nullopt},
    {"CtrlLeftBracket", key(HostKey::left_bracket, ctrl), std::nullopt},
    // Keys without a DOS code.
    {"Other", key(HostKey::other), std::nullopt},
    {"ShiftAlone", key(HostKey::other, shift), std::nullopt},
};

// The last argument makes the test names. GoogleTest requires them to be unique within the suite
// and to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyPress, testing::ValuesIn(key_cases), test_support::CaseName());

TEST(TextInput, GivesItsPrintableAsciiCharacters)
{
    EXPECT_EQ(dos_codes_of_text("a"), (std::vector<int>{'a'}));
    // The space (32) and '~' (126) are the two ends of printable ASCII, so this line pins both
    // limits.
    EXPECT_EQ(dos_codes_of_text("A~ "), (std::vector<int>{'A', '~', ' '}));
    // These bytes are dropped without a trace, while a character that code page 437 lacks leaves a
    // 254. A tab passed on here could be entered twice, since the Tab key already gives 9 as a key
    // press.
    EXPECT_EQ(dos_codes_of_text("\x01\x7f\t"), (std::vector<int>{})) << "control characters come as key presses";
    EXPECT_EQ(dos_codes_of_text(""), (std::vector<int>{}));
}

// Other characters give codes above 127, as a DOS keyboard with its own
// layout would: their code page 437 codes, or 254 when the page lacks them.
struct TextCase {
    const char* name;
    const char* utf8;
    // Held as int because codes such as 130 and 254 would turn negative where char is signed.
    std::vector<int> expected;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextCharacters : public testing::TestWithParam<TextCase> {};

TEST_P(TextCharacters, GivesCodePage437Codes)
{
    EXPECT_EQ(dos_codes_of_text(GetParam().utf8), GetParam().expected);
}

// A well-formed character gives one code however many bytes it takes: c3 a9 decodes to U+00E9 and
// gives 130, and the four bytes of the emoji give a single 254. Malformed input gives 254 for each
// bad byte, so the overlong form e0 83 a9 gives three and is not read as U+00E9. After a cut
// sequence the next character survives, as the 'x' shows. The literal in AmongAscii is split
// because 'b' is a hex digit and would otherwise be taken into the escape before it.
const TextCase text_cases[] = {
    {"EAcute", "\xc3\xa9", {130}},
    {"CCedilla", "\xc3\x87", {128}},
    {"UUmlaut", "\xc3\xbc", {129}},
    {"SharpS", "\xc3\x9f", {225}},
    {"NTilde", "\xc3\xb1", {164}},
    {"Pound", "\xc2\xa3", {156}},
    {"NoBreakSpace", "\xc2\xa0", {255}},
    {"BoxDrawing", "\xe2\x95\x94", {201}},
    {"EuroIsNotInThePage", "\xe2\x82\xac", {254}},
    {"CyrillicIsNotInThePage", "\xd0\x96", {254}},
    {"EmojiIsNotInThePage", "\xf0\x9f\x99\x82", {254}},
    {"AmongAscii", "a\xc3\xa9" "b", {'a', 130, 'b'}},
    {"StrayContinuationByte", "\x80x", {254, 'x'}},
    {"CutSequence", "\xc3x", {254, 'x'}},
    {"OverlongSlash", "\xc0\xaf", {254, 254}},
    {"OverlongEAcute", "\xe0\x83\xa9", {254, 254, 254}},
};

INSTANTIATE_TEST_SUITE_P(Characters, TextCharacters, testing::ValuesIn(text_cases), test_support::CaseName());

TEST(FullscreenToggle, IsAltWithEnter)
{
    EXPECT_TRUE(is_fullscreen_toggle(key(HostKey::enter, alt)));
    EXPECT_TRUE(is_fullscreen_toggle(key(HostKey::enter, alt, num_lock)));
    // Both halves are needed: Enter alone, Enter with another modifier and Alt with another key
    // must not toggle.
    EXPECT_FALSE(is_fullscreen_toggle(key(HostKey::enter)));
    EXPECT_FALSE(is_fullscreen_toggle(key(HostKey::enter, ctrl)));
    EXPECT_FALSE(is_fullscreen_toggle(letter('a', alt)));
}

// A window's keys for the text screen's terminal.
class TerminalKeyPress : public testing::TestWithParam<HostKeyCase<std::string>> {};

TEST_P(TerminalKeyPress, SendsWhatATerminalSends)
{
    const HostKeyCase<std::string>& c = GetParam();
    // This local hides the helper function key() for the rest of the body.
    const std::optional<TerminalKey> key = terminal_key_of(c.press);
    ASSERT_EQ(key.has_value(), c.expected.has_value());
    // A case that expects nothing is finished here; going on would dereference an empty optional.
    if (!key)
        return;
    // The press is checked through both stages: terminal_key_of names the key, and the terminal
    // turns it into bytes. A new terminal for each case keeps modes and pending output of one case
    // out of the next.
    TextTerminal t;
    t.press(*key);
    EXPECT_EQ(t.take_output(), *c.expected);
}

// With a modifier the sequence carries a number, 1 plus 1 for Shift, 2 for Alt or 4 for Ctrl:
// Ctrl+Left has 1 + 4 = 5, hence "\x1b[1;5D". Ctrl with a character keeps its low five bits, so
// '[' (0x5b) gives 0x1b, the same byte as Esc. Ctrl+Space needs std::string(1, '\0'), because a
// literal "\0" would convert to an empty string. Unlike the DOS codes, these tell Shift+F1 from
// F1.
const HostKeyCase<std::string> terminal_key_cases[] = {
    {"Enter", key(HostKey::enter), "\r"},
    {"ShiftEnter", key(HostKey::enter, shift), "\r"},
    {"CtrlEnter", key(HostKey::enter, ctrl), "\r"},
    {"KeypadEnter", key(HostKey::enter, none, num_lock), "\r"},
    {"Backspace", key(HostKey::backspace), "\x7f"},
    {"AltBackspace", key(HostKey::backspace, alt), "\x1b\x7f"},
    {"Tab", key(HostKey::tab), "\t"},
    {"ShiftTab", key(HostKey::tab, shift), "\x1b[Z"},
    {"Esc", key(HostKey::escape), "\x1b"},
    {"CtrlC", letter('c', ctrl), "\x03"},
    {"CtrlShiftC", letter('c', ctrl_shift), "\x03"},
    {"CtrlD", letter('d', ctrl), "\x04"},
    {"CtrlH", letter('h', ctrl), "\x08"},
    {"CtrlJ", letter('j', ctrl), "\x0a"},
    {"CtrlZ", letter('z', ctrl), "\x1a"},
    {"CtrlSpace", key(HostKey::space, ctrl), std::string(1, '\0')},
    {"CtrlLeftBracket", key(HostKey::left_bracket, ctrl), "\x1b"},
    {"CtrlBackslash", key(HostKey::backslash, ctrl), "\x1c"},
    {"CtrlRightBracket", key(HostKey::right_bracket, ctrl), "\x1d"},
    {"CtrlQ", letter('q', ctrl), "\x11"},
    {"Up", key(HostKey::up), "\x1b[A"},
    {"Down", key(HostKey::down), "\x1b[B"},
    {"Right", key(HostKey::right), "\x1b[C"},
    {"Left", key(HostKey::left), "\x1b[D"},
    {"CtrlLeft", key(HostKey::left, ctrl), "\x1b[1;5D"},
    {"ShiftUp", key(HostKey::up, shift), "\x1b[1;2A"},
    {"AltRight", key(HostKey::right, alt), "\x1b[1;3C"},
    {"Home", key(HostKey::home), "\x1b[H"},
    {"End", key(HostKey::end), "\x1b[F"},
    {"Insert", key(HostKey::insert), "\x1b[2~"},
    {"Delete", key(HostKey::del), "\x1b[3~"},
    {"PgUp", key(HostKey::page_up), "\x1b[5~"},
    {"PgDn", key(HostKey::page_down), "\x1b[6~"},
    {"F1", function(1), "\x1bOP"},
    {"ShiftF1", function(1, shift), "\x1b[1;2P"},
    {"F10", function(10), "\x1b[21~"},
    {"F12", function(12), "\x1b[24~"},
    // The keypad with Num Lock off: the same as the grey keys.
    {"Keypad8", keypad('8'), "\x1b[A"},
    {"Keypad1", keypad('1'), "\x1b[F"},
    // Characters come as text, not as key presses; Alt is not sent with them.
    {"Keypad8NumLock", keypad('8', num_lock), std::nullopt},
    {"Letter", letter('a'), std::nullopt},
    {"AltLetter", letter('x', alt), std::nullopt},
    {"CtrlAltLetter", letter('a', ctrl_alt), std::nullopt},
    {"Space", key(HostKey::space), std::nullopt},
    {"Ctrl1", key(HostKey::other, ctrl), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, TerminalKeyPress, testing::ValuesIn(terminal_key_cases), test_support::CaseName());

// The keys that scroll the text screen's kept lines, Num Lock or not.
TEST(TerminalScrollKeys, AreShiftPgUpAndShiftPgDn)
{
    for (bool num : {false, true}) {
        SCOPED_TRACE(num ? "Num Lock on" : "Num Lock off");
        // The key must keep its Shift, which sets it apart from the plain PgUp that sends
        // "\x1b[5~" to the program. Num Lock must leave no trace in it, or the comparison fails in
        // one of the two rounds.
        EXPECT_EQ(terminal_key_of(key(HostKey::page_up, shift, num)),
                  TerminalKey::named(TerminalKeyName::page_up, shift));
        EXPECT_EQ(terminal_key_of(key(HostKey::page_down, shift, num)),
                  TerminalKey::named(TerminalKeyName::page_down, shift));
    }
}

TEST(TerminalScrollKeys, AreOneAWheelStep)
{
    const TerminalKey up = TerminalKey::named(TerminalKeyName::wheel_up);
    const TerminalKey down = TerminalKey::named(TerminalKeyName::wheel_down);
    // The sign gives the direction, positive for up, and the size gives the number of keys: 2
    // becomes two wheel_up keys and -1 one wheel_down.
    EXPECT_EQ(terminal_keys_of_wheel(2), (std::vector<TerminalKey>{up, up}));
    EXPECT_EQ(terminal_keys_of_wheel(-1), (std::vector<TerminalKey>{down}));
    EXPECT_EQ(terminal_keys_of_wheel(0), (std::vector<TerminalKey>{})) << "sideways";
}

}  // namespace
}  // namespace platform
