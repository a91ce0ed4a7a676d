// Keys into the sequences a terminal sends: from terminal keys, from typed
// text and from the DOS key codes of the keyboard queue.
#include "platform/input/terminal_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/dos_keys.h"
#include "platform/text/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {

// Lives in platform and not in the unnamed namespace below, because googletest finds it by
// argument-dependent lookup in the namespace of TerminalKey. The casts make the name and the
// character print as numbers.
void PrintTo(const TerminalKey& k, std::ostream* os)
{
    *os << "name " << static_cast<int>(k.name) << " U+" << std::hex << static_cast<unsigned>(k.character)
        << std::dec << (k.modifiers.shift ? " shift" : "") << (k.modifiers.ctrl ? " ctrl" : "")
        << (k.modifiers.alt ? " alt" : "");
}

namespace {

using enum TerminalKeyName;
// The positions are shift, ctrl, alt.
constexpr KeyModifiers shift{true, false, false};
constexpr KeyModifiers ctrl{false, true, false};
constexpr KeyModifiers alt{false, false, true};

// Each call has a terminal of its own, so no mode or pending output carries over from one key to
// the next.
std::string sent(TerminalKey key)
{
    TextTerminal t;
    t.press(key);
    return t.take_output();
}

// A row of the table below: a key and the exact bytes expected for it. As bytes is a C string, a
// sequence containing a NUL could not be written here.
struct KeyCase {
    const char* name;
    TerminalKey key;
    const char* bytes;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class Sequences : public testing::TestWithParam<KeyCase> {};

TEST_P(Sequences, AreWhatATerminalSends)
{
    EXPECT_EQ(sent(GetParam().key), GetParam().bytes);
}

// Cursor keys are ESC [ and a letter; a modifier adds a parameter of 1 plus its bit, so Ctrl (4)
// gives "1;5". F1 to F4 use ESC O, the later function keys a number and "~", with gaps in the
// numbering. Backspace sends 7f, not 08. Alt puts an ESC before the character, while Shift adds
// nothing to a letter that is already upper case.
const KeyCase key_cases[] = {
    {"Enter", TerminalKey::named(enter), "\r"},
    {"Backspace", TerminalKey::named(backspace), "\x7f"},
    {"Tab", TerminalKey::named(tab), "\t"},
    {"ShiftTab", TerminalKey::named(tab, shift), "\x1b[Z"},
    {"Esc", TerminalKey::named(escape), "\x1b"},
    {"Up", TerminalKey::named(up), "\x1b[A"},
    {"Down", TerminalKey::named(down), "\x1b[B"},
    {"Right", TerminalKey::named(right), "\x1b[C"},
    {"Left", TerminalKey::named(left), "\x1b[D"},
    {"CtrlRight", TerminalKey::named(right, ctrl), "\x1b[1;5C"},
    {"Home", TerminalKey::named(home), "\x1b[H"},
    {"End", TerminalKey::named(end), "\x1b[F"},
    {"Insert", TerminalKey::named(insert), "\x1b[2~"},
    {"Delete", TerminalKey::named(del), "\x1b[3~"},
    {"PgUp", TerminalKey::named(page_up), "\x1b[5~"},
    {"PgDn", TerminalKey::named(page_down), "\x1b[6~"},
    {"F1", TerminalKey::function(1), "\x1bOP"},
    {"F4", TerminalKey::function(4), "\x1bOS"},
    {"F5", TerminalKey::function(5), "\x1b[15~"},
    {"F10", TerminalKey::function(10), "\x1b[21~"},
    {"F12", TerminalKey::function(12), "\x1b[24~"},
    {"CtrlC", TerminalKey::of(3), "\x03"},
    {"CtrlD", TerminalKey::of(4), "\x04"},
    {"Letter", TerminalKey::of('a'), "a"},
    {"ShiftedLetter", TerminalKey::of('A', shift), "A"},
    {"Space", TerminalKey::of(' '), " "},
    {"Accented", TerminalKey::of(U'\u00e9'), "\xc3\xa9"},
    {"Euro", TerminalKey::of(U'\u20ac'), "\xe2\x82\xac"},
    {"AltLetter", TerminalKey::of('x', alt), "\x1bx"},
};

// Runs the table as suite "Keys/Sequences", which is why the plain tests below can use the name
// Sequences without sharing its fixture.
INSTANTIATE_TEST_SUITE_P(Keys, Sequences, testing::ValuesIn(key_cases), test_support::CaseName());

TEST(Sequences, CursorKeysFollowTheApplicationMode)
{
    TextTerminal t;
    t.write("\x1b[?1h");  // as less and vi ask for it
    t.press(TerminalKey::named(up));
    t.press(TerminalKey::named(left));
    EXPECT_EQ(t.take_output(), "\x1bOA\x1bOD");
    // Back to normal mode. The output expected next holds only the last key, so take_output must
    // also have emptied what it returned before.
    t.write("\x1b[?1l");
    t.press(TerminalKey::named(up));
    EXPECT_EQ(t.take_output(), "\x1b[A");
}

TEST(Sequences, TypedTextGoesAsUtf8WithoutItsControlCharacters)
{
    struct Case {
        const char* typed;
        const char* bytes;
    };
    // Tab and CR are dropped from typed text like other control characters, although the Tab and
    // Enter keys do send them. The literal is split before "c" because the hex escape would
    // otherwise take it in as a digit. The stray byte ff becomes U+FFFD, which is ef bf bd in
    // UTF-8.
    const Case cases[] = {
        {"ls -l", "ls -l"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"a\tb\x03\r\x7f" "c", "abc"},
        {"\xff", "\xef\xbf\xbd"},  // a byte that starts no character
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TextTerminal t;
        for (const TerminalKey& key : terminal_keys_of_text(c.typed))
            t.press(key);
        EXPECT_EQ(t.take_output(), c.bytes);
    }
}

// extended tells how code is read: false for a character code, true for the scan code that follows
// a 0 in the queue. An empty key means that the code gives no terminal key.
struct DosCase {
    const char* name;
    bool extended;
    int code;
    std::optional<TerminalKey> key;
    friend void PrintTo(const DosCase& c, std::ostream* os) { *os << c.name; }
};

class DosCodes : public testing::TestWithParam<DosCase> {};

TEST_P(DosCodes, GiveTheirTerminalKeys)
{
    const DosCase& c = GetParam();
    EXPECT_EQ(terminal_key_of_dos(c.extended, c.code), c.key);
}

// The same number means different things in the two halves: 30 would be a control character, but
// as a scan code it is Alt+A and gives nothing. Of the plain control codes 8, 9, 13 and 27 become
// named keys, the others shown stay characters. Codes from 128 are translated from code page 437,
// so 130 is U+00E9; 0 and numbers outside a byte give nothing. Scan codes 59 to 68 are F1 to F10,
// but F11 and F12 are 133 and 134.
const DosCase dos_cases[] = {
    {"Enter", false, 13, TerminalKey::named(enter)},
    {"Backspace", false, 8, TerminalKey::named(backspace)},
    {"Tab", false, 9, TerminalKey::named(tab)},
    {"Esc", false, 27, TerminalKey::named(escape)},
    {"CtrlA", false, 1, TerminalKey::of(1)},
    {"CtrlC", false, 3, TerminalKey::of(3)},
    {"CtrlZ", false, 26, TerminalKey::of(26)},
    {"CtrlBackslash", false, 28, TerminalKey::of(28)},
    {"Letter", false, 'q', TerminalKey::of('q')},
    {"Space", false, ' ', TerminalKey::of(' ')},
    {"CtrlBackspace", false, 127, TerminalKey::of(127)},
    {"CodePage437", false, 130, TerminalKey::of(U'\u00e9')},
    {"CodePage437Last", false, 255, TerminalKey::of(U'\u00a0')},
    {"Zero", false, 0, std::nullopt},
    {"BeyondAByte", false, 256, std::nullopt},
    {"Negative", false, -1, std::nullopt},
    {"F1", true, 59, TerminalKey::function(1)},
    {"F10", true, 68, TerminalKey::function(10)},
    {"F11", true, 133, TerminalKey::function(11)},
    {"F12", true, 134, TerminalKey::function(12)},
    {"Home", true, 71, TerminalKey::named(home)},
    {"Up", true, 72, TerminalKey::named(up)},
    {"PgUp", true, 73, TerminalKey::named(page_up)},
    {"Left", true, 75, TerminalKey::named(left)},
    {"Right", true, 77, TerminalKey::named(right)},
    {"End", true, 79, TerminalKey::named(end)},
    {"Down", true, 80, TerminalKey::named(down)},
    {"PgDn", true, 81, TerminalKey::named(page_down)},
    {"Insert", true, 82, TerminalKey::named(insert)},
    {"Delete", true, 83, TerminalKey::named(del)},
    {"AltA", true, 30, std::nullopt},
    {"ShiftF1", true, 84, std::nullopt},
    {"ExtendedZero", true, 0, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, DosCodes, testing::ValuesIn(dos_cases), test_support::CaseName());

TEST(DosCodes, AKeyStepsCodesGiveTheTerminalKeysInOrder)
{
    // A 0 takes the next number with it as a scan code. The pair 0, 30 must therefore vanish
    // whole, without 30 being read again as a character, and the 3 after it must still arrive as
    // Ctrl-C. The final 0 has nothing to pair with and must not be read past the end.
    const std::vector<int> codes = {'l', 's', dos_key::enter,
                                    0, 72,  // Up
                                    0, 30,  // Alt+A: nothing
                                    3,      // Ctrl-C
                                    0, 59,  // F1
                                    0};     // a 0 without its scan code: nothing
    TextTerminal t;
    for (const TerminalKey& key : terminal_keys_of_dos(codes))
        t.press(key);
    // The pieces in order: "ls", CR for Enter, ESC [ A for Up, 03 for Ctrl-C and ESC O P for F1.
    EXPECT_EQ(t.take_output(), "ls\r\x1b[A\x03\x1bOP");
    EXPECT_TRUE(terminal_keys_of_dos({}).empty());
}

}  // namespace
}  // namespace platform
