// The DOS key codes of host keys, as the SDL2 display puts them in the queue.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

struct DosKey {
    bool extended;  // 0 and then code, rather than code alone
    int code;
    friend constexpr bool operator==(DosKey, DosKey) = default;
};

// The key of a key press: Enter, Esc, Backspace, Tab, Ctrl+A .. Ctrl+Z and
// the extended keys (the keypad's when Num Lock is off). Nothing for other
// keys; printable characters come from the text input instead.
std::optional<DosKey> dos_key_of(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod);

// The codes of a text input event's printable characters: ASCII as it is,
// other characters by code page 437, and 254 for those it lacks.
std::vector<int> dos_codes_of_text(std::string_view utf8);

// Alt+Enter switches between window and full screen; it is not a key for the program.
bool is_fullscreen_toggle(SDL_Keycode sym, Uint16 mod);

}  // namespace platform
