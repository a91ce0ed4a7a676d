// SDL's key events as the key presses that every window display translates.
#include <ostream>

#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"
#include "tests/support/host_key_printers.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// Checks how an SDL_Keysym becomes a HostKeyPress: the kind of key, a number that tells keys of
// one kind apart, the modifiers held and the state of Num Lock. Each row of the table gives the
// key code, the scan code and the modifier bits, and the single test passes them to
// host_key_press_of and compares the whole result. Key code and scan code are separate columns
// because they can disagree: the keypad is recognised by the scan code, letters by the key code.
struct SdlKeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scan;
    Uint16 mod;
    HostKeyPress expected;
    friend void PrintTo(const SdlKeyCase& c, std::ostream* os) { *os << c.name; }
};

constexpr Uint16 none = KMOD_NONE;
// The expected modifiers do not tell left from right: the rows use KMOD_LSHIFT and KMOD_RSHIFT, or
// KMOD_LCTRL and KMOD_RCTRL, and expect the same value for both.
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr bool num_lock = true;

// For keys that their kind names completely; the number is then 0.
constexpr HostKeyPress key(HostKey k, KeyModifiers held = {}, bool num = false) { return {k, 0, held, num}; }
// For kinds that cover several keys. The number is the count for a function key, 12 for F12, but a
// character for letters and the keypad: '1' there is the character code 49, not the value 1.
constexpr HostKeyPress numbered(HostKey k, int n, KeyModifiers held = {}, bool num = false) { return {k, n, held, num}; }

class SdlKeyPress : public testing::TestWithParam<SdlKeyCase> {};

TEST_P(SdlKeyPress, IsTheHostKeyPress)
{
    const SdlKeyCase& c = GetParam();
    // SDL_Keysym takes the scan code first and the key code second, the other way round from the
    // table's columns. The final 0 fills SDL's unused field.
    EXPECT_EQ(host_key_press_of(SDL_Keysym{c.scan, c.sym, c.mod, 0}), c.expected);
}

// Num Lock is reported for whatever key is pressed, as KeypadEnter and AltX show, and the keypad
// digit stays a keypad key with it on; choosing between digit and arrow is left to the later
// translation. F12 is the last function key taken, and F13 falls to other. Modifiers are kept on
// keys of the kind other too: Ctrl1 still carries ctrl. A new row needs a name of its own.
const SdlKeyCase sdl_key_cases[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, none, key(HostKey::enter)},
    {"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, key(HostKey::enter, {}, num_lock)},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, none, key(HostKey::escape)},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, none, key(HostKey::backspace)},
    {"ShiftTab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, key(HostKey::tab, shift)},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, none, key(HostKey::space)},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, none, numbered(HostKey::function, 1)},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, none, numbered(HostKey::function, 12)},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, none, key(HostKey::home)},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, none, key(HostKey::up)},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, none, key(HostKey::page_up)},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, none, key(HostKey::left)},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, none, key(HostKey::right)},
    {"End", SDLK_END, SDL_SCANCODE_END, none, key(HostKey::end)},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, none, key(HostKey::down)},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, none, key(HostKey::page_down)},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, none, key(HostKey::insert)},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, none, key(HostKey::del)},
    // The keypad by the key's place, whatever key code the layout gives it.
    {"Keypad1", SDLK_KP_1, SDL_SCANCODE_KP_1, none, numbered(HostKey::keypad, '1')},
    {"Keypad5", SDLK_KP_5, SDL_SCANCODE_KP_5, none, numbered(HostKey::keypad, '5')},
    {"Keypad9", SDLK_KP_9, SDL_SCANCODE_KP_9, none, numbered(HostKey::keypad, '9')},
    {"Keypad0", SDLK_KP_0, SDL_SCANCODE_KP_0, none, numbered(HostKey::keypad, '0')},
    {"KeypadPeriod", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, none, numbered(HostKey::keypad, '.')},
    {"KeypadUpAsX11NamesIt", SDLK_UP, SDL_SCANCODE_KP_8, none, numbered(HostKey::keypad, '8')},
    {"Keypad8NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, numbered(HostKey::keypad, '8', {}, num_lock)},
    // Letters as the layout names them, not by the key's place: Q on an AZERTY A key.
    {"LetterA", SDLK_a, SDL_SCANCODE_A, none, numbered(HostKey::letter, 'a')},
    {"CtrlC", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, numbered(HostKey::letter, 'c', ctrl)},
    {"CtrlShiftZ", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT,
     numbered(HostKey::letter, 'z', {.shift = true, .ctrl = true})},
    {"CtrlLayoutQ", SDLK_q, SDL_SCANCODE_A, KMOD_LCTRL, numbered(HostKey::letter, 'q', ctrl)},
    {"AltX", SDLK_x, SDL_SCANCODE_X, KMOD_RALT | KMOD_NUM, numbered(HostKey::letter, 'x', alt, num_lock)},
    {"CtrlAltA", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT,
     numbered(HostKey::letter, 'a', {.ctrl = true, .alt = true})},
    {"CtrlLeftBracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, key(HostKey::left_bracket, ctrl)},
    {"CtrlBackslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, key(HostKey::backslash, ctrl)},
    {"CtrlRightBracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, key(HostKey::right_bracket, ctrl)},
    // Keys that none of the translations takes.
    {"Ctrl1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, key(HostKey::other, ctrl)},
    {"Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, key(HostKey::other, shift)},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, none, key(HostKey::other)},
    {"PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, none, key(HostKey::other)},
    {"Menu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, none, key(HostKey::other)},
    {"KeypadPlus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, none, key(HostKey::other)},
};

// googletest accepts only letters, digits and underscores in the names of cases, and no name twice
// in one instantiation; the names in the table keep to that.
INSTANTIATE_TEST_SUITE_P(Keys, SdlKeyPress, testing::ValuesIn(sdl_key_cases), test_support::CaseName());

}  // namespace
}  // namespace platform
