// Code page 437, the PC's character set: how a DOS keyboard types a
// character beyond ASCII, and which character a code above 127 stands for.
#pragma once

namespace platform {

// The code of a character the code page lacks: 254, the small block.
inline constexpr int no_cp437_code = 254;

// The code of c: ASCII as it is, the code page's other characters as 128 .. 255,
// and no_cp437_code for characters it lacks.
int cp437_code(char32_t c);

// The character of code 0 .. 255; U+FFFD for any other number.
char32_t cp437_character(int code);

}  // namespace platform
