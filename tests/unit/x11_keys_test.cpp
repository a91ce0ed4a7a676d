// X's key events (keysym and modifier state) as the window's keys: the DOS
// key codes of the keyboard queue and what the text screen's terminal sends.
#include <ostream>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_terminal.h"
#include "platform/x11/x11_keys.h"
#include "tests/support/host_key_printers.h"
#include "tests/support/scratch.h"

#include <X11/keysym.h>

namespace platform {
namespace {

// Turns keys into the bytes a terminal sends, so the tests compare escape sequences and not
// TerminalKey values. Both parameterised tests below go through it: one with a single key, the
// other with the whole list made from a key and its text. An empty list gives an empty string.
std::string sent(const std::vector<TerminalKey>& keys)
{
    // A new terminal for each call, so output or state left by an earlier case can't reach this
    // one.
    TextTerminal t;
    for (const TerminalKey& key : keys)
        t.press(key);
    return t.take_output();
}

// A key press and what it gives: nothing, for a key that gives nothing.
struct X11KeyCase {
    const char* name;
    KeySym sym;
    // X modifier mask bits, combined with |, as in ControlMask | num_lock.
    unsigned int state;
    // Empty when the press queues no DOS key. It is independent of the terminal result: Ctrl+[ has
    // no DOS key here, yet sends \x1b.
    std::optional<DosKey> dos;
    // Empty means no terminal key at all, which differs from a key that sends some bytes.
    // Ctrl+Space sends one NUL byte, so its row builds std::string(1, '\0'); the literal "\0"
    // would convert to an empty string.
    std::optional<std::string> terminal;
    friend void PrintTo(const X11KeyCase& c, std::ostream* os) { *os << c.name; }
};

constexpr unsigned int none = 0;
// X has no fixed Num Lock bit; Mod2 is the customary one, and the cases take it as such.
constexpr unsigned int num_lock = Mod2Mask;
// A key with a plain character code: Enter is 13, and Ctrl with a letter gives its place in the
// alphabet, so Ctrl+Q is 17.
constexpr DosKey ordinary(int code) { return {false, code}; }
// A key known by its scan code. The flag keeps the two ranges apart: extended(72) is Up, while
// ordinary(72) would be the letter H.
constexpr DosKey extended(int code) { return {true, code}; }

class X11KeyPress : public testing::TestWithParam<X11KeyCase> {};

TEST_P(X11KeyPress, GivesItsDosKeyAndTerminalKey)
{
    const X11KeyCase& c = GetParam();
    const HostKeyPress press = host_key_press_of(c.sym, c.state);
    // EXPECT, so that a wrong DOS key still lets the terminal half be checked.
    EXPECT_EQ(dos_key_of(press), c.dos);
    const std::optional<TerminalKey> key = terminal_key_of(press);
    // Must stop the test on a mismatch: past this line a key implies an expected string, which
    // makes the dereference of c.terminal below valid.
    ASSERT_EQ(key.has_value(), c.terminal.has_value());
    if (key) {
        EXPECT_EQ(sent({*key}), *c.terminal);
    }
}

// Modifiers mostly show only on the terminal side: F1 and Shift+F1 are both extended(59), but send
// \x1bOP and \x1b[1;2P. Function keys run from 59 for F1 to 68 for F10, then jump to 133 and 134
// for F11 and F12. Num Lock silences the keypad's Up and leaves the grey Up at 72.
const X11KeyCase x11_key_cases[] = {
    {"Enter", XK_Return, none, ordinary(13), "\r"},
    {"ShiftEnter", XK_Return, ShiftMask, ordinary(13), "\r"},
    {"CtrlEnter", XK_Return, ControlMask, ordinary(13), "\r"},
    {"KeypadEnter", XK_KP_Enter, num_lock, ordinary(13), "\r"},
    {"Esc", XK_Escape, none, ordinary(27), "\x1b"},
    {"Backspace", XK_BackSpace, none, ordinary(8), "\x7f"},
    {"AltBackspace", XK_BackSpace, Mod1Mask, ordinary(8), "\x1b\x7f"},
    {"Tab", XK_Tab, none, ordinary(9), "\t"},
    {"ShiftTab", XK_Tab, ShiftMask, ordinary(9), "\x1b[Z"},
    {"F1", XK_F1, none, extended(59), "\x1bOP"},
    {"ShiftF1", XK_F1, ShiftMask, extended(59), "\x1b[1;2P"},
    {"F2", XK_F2, none, extended(60), "\x1bOQ"},
    {"F10", XK_F10, none, extended(68), "\x1b[21~"},
    {"F11", XK_F11, none, extended(133), "\x1b[23~"},
    {"F12", XK_F12, none, extended(134), "\x1b[24~"},
    {"Home", XK_Home, none, extended(71), "\x1b[H"},
    {"Up", XK_Up, none, extended(72), "\x1b[A"},
    {"PgUp", XK_Prior, none, extended(73), "\x1b[5~"},
    {"Left", XK_Left, none, extended(75), "\x1b[D"},
    {"CtrlLeft", XK_Left, ControlMask, extended(75), "\x1b[1;5D"},
    {"Right", XK_Right, none, extended(77), "\x1b[C"},
    {"End", XK_End, none, extended(79), "\x1b[F"},
    {"Down", XK_Down, none, extended(80), "\x1b[B"},
    {"PgDn", XK_Next, none, extended(81), "\x1b[6~"},
    {"Insert", XK_Insert, none, extended(82), "\x1b[2~"},
    {"Delete", XK_Delete, none, extended(83), "\x1b[3~"},
    // The keypad with Num Lock off: the same as the grey keys.
    {"KeypadHome", XK_KP_Home, none, extended(71), "\x1b[H"},
    {"KeypadUp", XK_KP_Up, none, extended(72), "\x1b[A"},
    {"KeypadPgUp", XK_KP_Prior, none, extended(73), "\x1b[5~"},
    {"KeypadLeft", XK_KP_Left, none, extended(75), "\x1b[D"},
    {"KeypadRight", XK_KP_Right, none, extended(77), "\x1b[C"},
    {"KeypadEnd", XK_KP_End, none, extended(79), "\x1b[F"},
    {"KeypadDown", XK_KP_Down, none, extended(80), "\x1b[B"},
    {"KeypadPgDn", XK_KP_Next, none, extended(81), "\x1b[6~"},
    {"KeypadInsert", XK_KP_Insert, none, extended(82), "\x1b[2~"},
    {"KeypadDelete", XK_KP_Delete, none, extended(83), "\x1b[3~"},
    {"KeypadBegin", XK_KP_Begin, none, std::nullopt, std::nullopt},
    // Layouts that give the keypad's digits at level 0.
    {"Keypad8", XK_KP_8, none, extended(72), "\x1b[A"},
    {"Keypad0", XK_KP_0, none, extended(82), "\x1b[2~"},
    {"KeypadDecimal", XK_KP_Decimal, none, extended(83), "\x1b[3~"},
    // With Num Lock on the keypad types digits, which come as text.
    {"KeypadUpNumLock", XK_KP_Up, num_lock, std::nullopt, std::nullopt},
    {"Keypad8NumLock", XK_KP_8, num_lock, std::nullopt, std::nullopt},
    {"KeypadDeleteNumLock", XK_KP_Delete, num_lock, std::nullopt, std::nullopt},
    {"UpNumLock", XK_Up, num_lock, extended(72), "\x1b[A"},
    // Ctrl with a letter, as the layout names the key, and Ctrl with Space, [, \ and ].
    {"CtrlA", XK_a, ControlMask, ordinary(1), "\x01"},
    {"CtrlC", XK_c, ControlMask | num_lock, ordinary(3), "\x03"},
    {"CtrlShiftC", XK_c, ControlMask | ShiftMask, ordinary(3), "\x03"},
    {"CtrlQ", XK_q, ControlMask, ordinary(17), "\x11"},
    {"CtrlZ", XK_z, ControlMask, ordinary(26), "\x1a"},
    {"CtrlSpace", XK_space, ControlMask, std::nullopt, std::string(1, '\0')},
    {"CtrlLeftBracket", XK_bracketleft, ControlMask, std::nullopt, "\x1b"},
    {"CtrlBackslash", XK_backslash, ControlMask, std::nullopt, "\x1c"},
    {"CtrlRightBracket", XK_bracketright, ControlMask, std::nullopt, "\x1d"},
    // Characters come as text, not as key presses; Alt is not sent with them.
    {"Letter", XK_a, none, std::nullopt, std::nullopt},
    {"ShiftLetter", XK_a, ShiftMask, std::nullopt, std::nullopt},
    {"AltLetter", XK_x, Mod1Mask, std::nullopt, std::nullopt},
    {"CtrlAltLetter", XK_a, ControlMask | Mod1Mask, std::nullopt, std::nullopt},
    {"Space", XK_space, none, std::nullopt, std::nullopt},
    {"Ctrl1", XK_1, ControlMask, std::nullopt, std::nullopt},
    {"CtrlCyrillicEs", XK_Cyrillic_es, ControlMask, std::nullopt, std::nullopt},
    // Keys that give nothing.
    {"Shift", XK_Shift_L, ShiftMask, std::nullopt, std::nullopt},
    {"F13", XK_F13, none, std::nullopt, std::nullopt},
    {"PrintScreen", XK_Print, none, std::nullopt, std::nullopt},
    {"Menu", XK_Menu, none, std::nullopt, std::nullopt},
    {"KeypadPlus", XK_KP_Add, none, std::nullopt, std::nullopt},
    {"NoSymbol", NoSymbol, none, std::nullopt, std::nullopt},
};

// ValuesIn takes the whole array, so a new row becomes a test of its own with no other change.
INSTANTIATE_TEST_SUITE_P(Keys, X11KeyPress, testing::ValuesIn(x11_key_cases), test_support::CaseName());

TEST(X11FullscreenToggle, IsAltWithEitherEnter)
{
    EXPECT_TRUE(is_fullscreen_toggle(host_key_press_of(XK_Return, Mod1Mask)));
    // Num Lock is set as well, so the toggle can't depend on the state being exactly Mod1Mask.
    EXPECT_TRUE(is_fullscreen_toggle(host_key_press_of(XK_KP_Enter, Mod1Mask | num_lock)));
    EXPECT_FALSE(is_fullscreen_toggle(host_key_press_of(XK_Return, none)));
    EXPECT_FALSE(is_fullscreen_toggle(host_key_press_of(XK_Return, ControlMask)));
    // Alt alone isn't enough; the key must be an Enter.
    EXPECT_FALSE(is_fullscreen_toggle(host_key_press_of(XK_a, Mod1Mask)));
}

// A key press with the text it comes with: the key when it is translated,
// its text otherwise.
struct TypedCase {
    const char* name;
    KeySym sym;
    unsigned int state;
    // The text in UTF-8, empty for a key that types nothing.
    const char* text;
    // A list, since one press can bring several characters: the text "ab" gives two keys. Empty
    // means nothing is queued.
    std::vector<DosKey> dos;
    std::string terminal;
    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class X11KeyWithText : public testing::TestWithParam<TypedCase> {};

// Checks that a press is never counted twice: Enter arrives with the text "\r" but must give one
// 13, not two.
TEST_P(X11KeyWithText, IsItsKeyOrElseItsText)
{
    const TypedCase& c = GetParam();
    const HostKeyPress press = host_key_press_of(c.sym, c.state);
    EXPECT_EQ(dos_keys_of_key_and_text(press, c.text), c.dos);
    EXPECT_EQ(sent(terminal_keys_of_key_and_text(press, c.text)), c.terminal);
}

// The accented letter is two UTF-8 bytes, \xc3\xa9, and becomes the single DOS code 130, while the
// terminal gets both bytes back. Ctrl+3 brings the same \x1b as Esc, but only Esc is a translated
// key, so Ctrl+3 gives nothing.
const TypedCase typed_cases[] = {
    // Translated keys: their text is dropped.
    {"Enter", XK_Return, none, "\r", {ordinary(13)}, "\r"},
    {"Esc", XK_Escape, none, "\x1b", {ordinary(27)}, "\x1b"},
    {"CtrlA", XK_a, ControlMask, "\x01", {ordinary(1)}, "\x01"},
    {"Delete", XK_Delete, none, "\x7f", {extended(83)}, "\x1b[3~"},
    {"KeypadEnd", XK_KP_End, none, "", {extended(79)}, "\x1b[F"},
    // Other keys: their text is typed.
    {"Letter", XK_a, none, "a", {ordinary('a')}, "a"},
    {"ShiftLetter", XK_a, ShiftMask, "A", {ordinary('A')}, "A"},
    {"AltLetter", XK_x, Mod1Mask, "x", {ordinary('x')}, "x"},
    {"Accented", XK_eacute, none, "\xc3\xa9", {ordinary(130)}, "\xc3\xa9"},
    {"KeypadEndNumLock", XK_KP_End, num_lock, "1", {ordinary('1')}, "1"},
    {"Ctrl1", XK_1, ControlMask, "1", {ordinary('1')}, "1"},
    {"InputMethodText", NoSymbol, none, "ab", {ordinary('a'), ordinary('b')}, "ab"},
    // Control characters in the text of a key left untranslated give nothing.
    {"CtrlAltA", XK_a, ControlMask | Mod1Mask, "\x01", {}, ""},
    {"Ctrl3", XK_3, ControlMask, "\x1b", {}, ""},
    {"NoText", XK_Shift_L, ShiftMask, "", {}, ""},
};

// The prefix Keys can be used again because the suite name that follows it differs.
INSTANTIATE_TEST_SUITE_P(Keys, X11KeyWithText, testing::ValuesIn(typed_cases), test_support::CaseName());

}  // namespace
}  // namespace platform
