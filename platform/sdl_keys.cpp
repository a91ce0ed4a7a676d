/*
 * Turns SDL key presses and typed UTF-8 text into DOS key codes, along two paths. A press is
 * matched by position on the keypad, then by key symbol, and yields nothing when neither knows it.
 * Text is decoded one character at a time, and each printable character is looked up in code page
 * 437.
 */
#include "platform/sdl_keys.h"

#include "platform/dos_keys.h"

namespace platform {
namespace {

// The keypad's keys by position, so that they do not depend on the layout.
std::optional<int> keypad_scan_code(SDL_Scancode scan)
{
    switch (scan) {
    case SDL_SCANCODE_KP_7: return dos_key::home;
    case SDL_SCANCODE_KP_8: return dos_key::up;
    case SDL_SCANCODE_KP_9: return dos_key::pgup;
    case SDL_SCANCODE_KP_4: return dos_key::left;
    case SDL_SCANCODE_KP_6: return dos_key::right;
    case SDL_SCANCODE_KP_1: return dos_key::end;
    case SDL_SCANCODE_KP_2: return dos_key::down;
    case SDL_SCANCODE_KP_3: return dos_key::pgdn;
    case SDL_SCANCODE_KP_0: return dos_key::insert;
    case SDL_SCANCODE_KP_PERIOD: return dos_key::del;
    default: return std::nullopt;
    }
}

std::optional<int> extended_scan_code(SDL_Keycode sym)
{
    // The symbols F1 to F12 are consecutive, so F5 gives 4 + 1 = 5. Higher function keys have no
    // code here.
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return dos_key::function_key(static_cast<int>(sym - SDLK_F1) + 1);
    switch (sym) {
    case SDLK_HOME: return dos_key::home;
    case SDLK_UP: return dos_key::up;
    case SDLK_PAGEUP: return dos_key::pgup;
    case SDLK_LEFT: return dos_key::left;
    case SDLK_RIGHT: return dos_key::right;
    case SDLK_END: return dos_key::end;
    case SDLK_DOWN: return dos_key::down;
    case SDLK_PAGEDOWN: return dos_key::pgdn;
    case SDLK_INSERT: return dos_key::insert;
    case SDLK_DELETE: return dos_key::del;
    default: return std::nullopt;
    }
}

// Code page 437's characters 128 to 255, as a DOS keyboard types them.
constexpr char32_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0
};

// The code of a character the code page lacks: 254, the small block.
constexpr int no_cp437_code = 254;

// ASCII keeps its own value. Others are searched for in the table, whose index 0 stands for code
// 128: U+00E9 is at index 2 and gives 130.
int cp437_code(char32_t c)
{
    if (c < 128)
        return static_cast<int>(c);
    for (int i = 0; i < 128; ++i)
        if (cp437_high[i] == c)
            return 128 + i;
    return no_cp437_code;
}

// The character that starts at utf8[i], and i moved past it. A byte that
// starts no well-formed sequence gives U+FFFD on its own.
char32_t next_character(std::string_view utf8, std::size_t& i)
{
    constexpr char32_t malformed = 0xFFFD;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned lead = byte(i++);
    // The number of continuation bytes the lead byte calls for, or -1 for one that cannot start a
    // character: a stray continuation byte, C0 and C1 (only overlong forms), and F5 upwards
    // (beyond U+10FFFF).
    const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
    if (extra <= 0)
        return extra == 0 ? lead : malformed;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three bytes to
    // follow. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = lead & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // Until the whole sequence is accepted, i stands just past the lead, so after a failure
        // the next call starts at the byte that follows it. Text cut off in mid-character ends
        // here too.
        if (i + k >= utf8.size() || (byte(i + k) & 0xC0) != 0x80)
            return malformed;
        c = c << 6 | (byte(i + k) & 0x3Fu);
    }
    // The smallest value that needs each length; a lower one is an overlong form, such as E0 80 80
    // for zero.
    constexpr char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    if (c < shortest[extra])
        return malformed;
    i += extra;
    return c;
}

}  // namespace

std::optional<DosKey> dos_key_of(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod)
{
    // Tested ahead of the keypad table, so Num Lock has no say in it; its symbol is not
    // SDLK_RETURN, so the switch below would not match it.
    if (scan == SDL_SCANCODE_KP_ENTER)
        return DosKey{false, dos_key::enter};
    if (auto code = keypad_scan_code(scan)) {
        // With Num Lock on, the keypad types digits, which come as text.
        if (mod & KMOD_NUM)
            return std::nullopt;
        return DosKey{true, *code};
    }
    switch (sym) {
    case SDLK_RETURN: return DosKey{false, dos_key::enter};
    case SDLK_ESCAPE: return DosKey{false, dos_key::esc};
    case SDLK_BACKSPACE: return DosKey{false, dos_key::backspace};
    case SDLK_TAB: return DosKey{false, dos_key::tab};
    default: break;
    }
    // Ctrl+C gives ctrl_a + 2. Ctrl together with Alt is left out, as AltGr can arrive as that
    // pair while typing a character.
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z)
        return DosKey{false, dos_key::ctrl_a + static_cast<int>(sym - SDLK_a)};
    if (auto code = extended_scan_code(sym))
        return DosKey{true, *code};
    return std::nullopt;
}

std::vector<int> dos_codes_of_text(std::string_view utf8)
{
    std::vector<int> codes;
    // The loop has no step of its own: next_character moves i by at least one byte, even on
    // malformed input, so it ends. A malformed byte yields U+FFFD, which the table lacks, and so
    // becomes 254.
    for (std::size_t i = 0; i < utf8.size();) {
        // Control characters come as key presses.
        char32_t c = next_character(utf8, i);
        if (c >= 32 && c != 127)
            codes.push_back(cp437_code(c));
    }
    return codes;
}

bool is_fullscreen_toggle(SDL_Keycode sym, Uint16 mod)
{
    // Either Alt key will do. dos_key_of ignores Alt for Enter and reports a plain Enter for the
    // same press, so a caller that wants the toggle has to ask here first.
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT);
}

}  // namespace platform
