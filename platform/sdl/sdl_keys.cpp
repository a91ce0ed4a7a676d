#include "platform/sdl/sdl_keys.h"

#include "platform/base/code_page_437.h"
#include "platform/base/utf8.h"
#include "platform/input/dos_keys.h"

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

}  // namespace

std::optional<DosKey> dos_key_of(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod)
{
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
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z)
        return DosKey{false, dos_key::ctrl_a + static_cast<int>(sym - SDLK_a)};
    if (auto code = extended_scan_code(sym))
        return DosKey{true, *code};
    return std::nullopt;
}

std::vector<int> dos_codes_of_text(std::string_view utf8)
{
    std::vector<int> codes;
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
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT);
}

}  // namespace platform
