// Host keys to terminal keys, and on to the bytes the terminal sends, as
// the window gives keys to the text screen.
#include "platform/sdl_terminal_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/text_terminal.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// Follows a pressed key through two steps: terminal_key_of turns SDL's key code, scan code and
// modifiers into a TerminalKey, and TextTerminal turns that into the bytes a program reading the
// terminal would receive. Each row holds the SDL values and the expected bytes, or nothing when
// the first step should give no key. One test runs all rows, and the second step is taken only
// when there is a key.
struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scan;
    Uint16 mod;
    std::optional<std::string> bytes;  // nothing: the key gives no terminal key
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

constexpr Uint16 none = KMOD_NONE;

// The name is that of the test suite here, not of the key kinds that the test of SDL's keys calls
// HostKey.
class HostKey : public testing::TestWithParam<KeyCase> {};

TEST_P(HostKey, SendsWhatATerminalSends)
{
    const KeyCase& c = GetParam();
    const std::optional<TerminalKey> key = terminal_key_of(c.sym, c.scan, c.mod);
    // An assertion that stops the test, because the lines below read both optionals: past this
    // point either both hold a value or neither does.
    ASSERT_EQ(key.has_value(), c.bytes.has_value());
    // No key was expected and none came, so there are no bytes to compare.
    if (!key)
        return;
    // A new terminal for each case, so that the output taken holds the bytes of this one key and
    // nothing from an earlier one.
    TextTerminal t;
    t.press(*key);
    EXPECT_EQ(t.take_output(), *c.bytes);
}

// Ctrl with a letter sends the letter's place in the alphabet: c is the third, 0x03, and q the
// seventeenth, 0x11. Modified arrows carry a number that is 1 plus 1 for Shift, 2 for Alt and 4
// for Ctrl, so Ctrl with Left gives 5 in "\x1b[1;5D". Ctrl with Space sends one zero byte, which
// is built by length because a literal would end at the zero and compare as an empty string.
const KeyCase key_cases[] = {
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
    // Characters come as text, not as key presses.
    {"Keypad8NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
    {"Letter", SDLK_a, SDL_SCANCODE_A, none, std::nullopt},
    {"ShiftLetter", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, std::nullopt},
    {"AltLetter", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, std::nullopt},
    {"CtrlAltLetter", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, std::nullopt},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, none, std::nullopt},
    {"Ctrl1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
    {"Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, none, std::nullopt},
};

// The table holds strings built at run time; it stands above this line in the same file, and
// googletest copies the rows when it registers the cases.
INSTANTIATE_TEST_SUITE_P(Keys, HostKey, testing::ValuesIn(key_cases), test_support::CaseName());

}  // namespace
}  // namespace platform
