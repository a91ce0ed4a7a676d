// Reading UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Stands for a byte that starts no well-formed sequence.
inline constexpr char32_t malformed_character = 0xFFFD;

// The character that starts at text[i], and i moved past it. A byte that
// starts no well-formed sequence (a stray continuation byte, a sequence cut
// short, an overlong form) gives malformed_character on its own.
char32_t next_character(std::string_view text, std::size_t& i);

}  // namespace platform
