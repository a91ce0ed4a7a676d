// Host keys to DOS key codes, as the window puts them in the keyboard
// queue, and to the bytes the text screen's terminal sends for them.
#include <ostream>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_terminal_keys.h"
#include "platform/text/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// A key press and what it gives: nothing, for a key that gives nothing.
template <class Gives>
struct HostKeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scan;
    Uint16 mod;
    std::optional<Gives> expected;
    friend void PrintTo(const HostKeyCase& c, std::ostream* os) { *os << c.name; }
};

using KeyCase = HostKeyCase<DosKey>;

constexpr Uint16 none = KMOD_NONE;
constexpr DosKey ordinary(int code) { return {false, code}; }
constexpr DosKey extended(int code) { return {true, code}; }

class KeyPress : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyPress, GivesItsDosCodes)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.name);
    auto got = dos_key_of(c.sym, c.scan, c.mod);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(*got, *c.expected) << "extended " << got->extended << " code " << got->code;
    }
}

const KeyCase key_cases[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, none, ordinary(13)},
    {"ShiftEnter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT, ordinary(13)},
    {"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, ordinary(13)},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, none, ordinary(27)},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, none, ordinary(8)},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, none, ordinary(9)},
    {"CtrlA", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, ordinary(1)},
    {"CtrlC", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, ordinary(3)},
    {"CtrlShiftZ", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, ordinary(26)},
    // The layout's letter counts, not the key's place: Q on an AZERTY A key.
    {"CtrlLayoutQ", SDLK_q, SDL_SCANCODE_A, KMOD_LCTRL, ordinary(17)},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, none, extended(59)},
    {"F2", SDLK_F2, SDL_SCANCODE_F2, none, extended(60)},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, none, extended(68)},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, none, extended(133)},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, none, extended(134)},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, none, extended(71)},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, none, extended(72)},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, none, extended(73)},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, none, extended(75)},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, none, extended(77)},
    {"End", SDLK_END, SDL_SCANCODE_END, none, extended(79)},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, none, extended(80)},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, none, extended(81)},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, none, extended(82)},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, none, extended(83)},
    {"ShiftF1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, extended(59)},
    // The keypad with Num Lock off: the same codes as the grey keys.
    {"Keypad7", SDLK_KP_7, SDL_SCANCODE_KP_7, none, extended(71)},
    {"Keypad8", SDLK_KP_8, SDL_SCANCODE_KP_8, none, extended(72)},
    {"Keypad9", SDLK_KP_9, SDL_SCANCODE_KP_9, none, extended(73)},
    {"Keypad4", SDLK_KP_4, SDL_SCANCODE_KP_4, none, extended(75)},
    {"Keypad6", SDLK_KP_6, SDL_SCANCODE_KP_6, none, extended(77)},
    {"Keypad1", SDLK_KP_1, SDL_SCANCODE_KP_1, none, extended(79)},
    {"Keypad2", SDLK_KP_2, SDL_SCANCODE_KP_2, none, extended(80)},
    {"Keypad3", SDLK_KP_3, SDL_SCANCODE_KP_3, none, extended(81)},
    {"Keypad0", SDLK_KP_0, SDL_SCANCODE_KP_0, none, extended(82)},
    {"KeypadPeriod", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, none, extended(83)},
    {"KeypadUpAsX11NamesIt", SDLK_UP, SDL_SCANCODE_KP_8, none, extended(72)},
    // With Num Lock on the keypad types digits, which come as text.
    {"Keypad8NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
    {"Keypad5", SDLK_KP_5, SDL_SCANCODE_KP_5, none, std::nullopt},
    // Printable keys come as text, not as key presses.
    {"LetterA", SDLK_a, SDL_SCANCODE_A, none, std::nullopt},
    {"ShiftA", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, std::nullopt},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, none, std::nullopt},
    {"CtrlAltA", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, std::nullopt},
    {"Ctrl1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
    // Keys without a DOS code.
    {"Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, none, std::nullopt},
    {"PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, none, std::nullopt},
    {"Menu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, none, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyPress, testing::ValuesIn(key_cases), test_support::CaseName());

TEST(TextInput, GivesItsPrintableAsciiCharacters)
{
    EXPECT_EQ(dos_codes_of_text("a"), (std::vector<int>{'a'}));
    EXPECT_EQ(dos_codes_of_text("A~ "), (std::vector<int>{'A', '~', ' '}));
    EXPECT_EQ(dos_codes_of_text("\x01\x7f\t"), (std::vector<int>{})) << "control characters come as key presses";
    EXPECT_EQ(dos_codes_of_text(""), (std::vector<int>{}));
}

// Other characters give codes above 127, as a DOS keyboard with its own
// layout would: their code page 437 codes, or 254 when the page lacks them.
struct TextCase {
    const char* name;
    const char* utf8;
    std::vector<int> expected;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextCharacters : public testing::TestWithParam<TextCase> {};

TEST_P(TextCharacters, GivesCodePage437Codes)
{
    EXPECT_EQ(dos_codes_of_text(GetParam().utf8), GetParam().expected);
}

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
    EXPECT_TRUE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(is_fullscreen_toggle(SDLK_RETURN, KMOD_RALT | KMOD_NUM));
    EXPECT_TRUE(is_fullscreen_toggle(SDLK_KP_ENTER, KMOD_LALT));
    EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(is_fullscreen_toggle(SDLK_a, KMOD_LALT));
}

// The window's keys for the text screen's terminal.
class TerminalKeyPress : public testing::TestWithParam<HostKeyCase<std::string>> {};

TEST_P(TerminalKeyPress, SendsWhatATerminalSends)
{
    const HostKeyCase<std::string>& c = GetParam();
    const std::optional<TerminalKey> key = terminal_key_of(c.sym, c.scan, c.mod);
    ASSERT_EQ(key.has_value(), c.expected.has_value());
    if (!key)
        return;
    TextTerminal t;
    t.press(*key);
    EXPECT_EQ(t.take_output(), *c.expected);
}

const HostKeyCase<std::string> terminal_key_cases[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, none, "\r"},
    {"ShiftEnter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT, "\r"},
    {"CtrlEnter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, "\r"},
    {"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, "\r"},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, none, "\x7f"},
    {"AltBackspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LALT, "\x1b\x7f"},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, none, "\t"},
    {"ShiftTab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, "\x1b[Z"},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, none, "\x1b"},
    {"CtrlC", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, "\x03"},
    {"CtrlShiftC", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL | KMOD_LSHIFT, "\x03"},
    {"CtrlD", SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL, "\x04"},
    {"CtrlH", SDLK_h, SDL_SCANCODE_H, KMOD_LCTRL, "\x08"},
    {"CtrlJ", SDLK_j, SDL_SCANCODE_J, KMOD_LCTRL, "\x0a"},
    {"CtrlZ", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, "\x1a"},
    {"CtrlSpace", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LCTRL, std::string(1, '\0')},
    {"CtrlLeftBracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, "\x1b"},
    {"CtrlBackslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, "\x1c"},
    // The layout's letter counts, not the key's place: Q on an AZERTY A key.
    {"CtrlLayoutQ", SDLK_q, SDL_SCANCODE_A, KMOD_LCTRL, "\x11"},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, none, "\x1b[A"},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, none, "\x1b[B"},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, none, "\x1b[C"},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, none, "\x1b[D"},
    {"CtrlLeft", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, "\x1b[1;5D"},
    {"ShiftUp", SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT, "\x1b[1;2A"},
    {"AltRight", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LALT, "\x1b[1;3C"},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, none, "\x1b[H"},
    {"End", SDLK_END, SDL_SCANCODE_END, none, "\x1b[F"},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, none, "\x1b[2~"},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, none, "\x1b[3~"},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, none, "\x1b[5~"},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, none, "\x1b[6~"},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, none, "\x1bOP"},
    {"ShiftF1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, "\x1b[1;2P"},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, none, "\x1b[21~"},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, none, "\x1b[24~"},
    // The keypad with Num Lock off: the same as the grey keys.
    {"Keypad8", SDLK_KP_8, SDL_SCANCODE_KP_8, none, "\x1b[A"},
    {"Keypad1", SDLK_KP_1, SDL_SCANCODE_KP_1, none, "\x1b[F"},
    // Characters come as text, not as key presses; Alt is not sent with them.
    {"Keypad8NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
    {"Letter", SDLK_a, SDL_SCANCODE_A, none, std::nullopt},
    {"AltLetter", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, std::nullopt},
    {"CtrlAltLetter", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, std::nullopt},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, none, std::nullopt},
    {"Ctrl1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, TerminalKeyPress, testing::ValuesIn(terminal_key_cases), test_support::CaseName());

// The keys that scroll the text screen's kept lines, Num Lock or not.
TEST(TerminalScrollKeys, AreShiftPgUpAndShiftPgDn)
{
    constexpr KeyModifiers shift{.shift = true};
    for (Uint16 mod : {Uint16{KMOD_LSHIFT}, Uint16{KMOD_RSHIFT | KMOD_NUM}}) {
        SCOPED_TRACE(mod);
        EXPECT_EQ(terminal_key_of(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, mod),
                  TerminalKey::named(TerminalKeyName::page_up, shift));
        EXPECT_EQ(terminal_key_of(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, mod),
                  TerminalKey::named(TerminalKeyName::page_down, shift));
    }
}

TEST(TerminalScrollKeys, AreOneAWheelStep)
{
    const TerminalKey up = TerminalKey::named(TerminalKeyName::wheel_up);
    const TerminalKey down = TerminalKey::named(TerminalKeyName::wheel_down);
    EXPECT_EQ(terminal_keys_of_wheel(2), (std::vector<TerminalKey>{up, up}));
    EXPECT_EQ(terminal_keys_of_wheel(-1), (std::vector<TerminalKey>{down}));
    EXPECT_EQ(terminal_keys_of_wheel(0), (std::vector<TerminalKey>{})) << "sideways";
}

}  // namespace
}  // namespace platform
