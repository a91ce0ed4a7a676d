// The DOS key codes that the keyboard queue carries: the ordinary codes of
// the named keys, and the scan codes of the extended keys (which arrive as 0
// and then the scan code).
#pragma once

namespace platform::dos_key {

// Ordinary codes.
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int esc = 27;
inline constexpr int space = 32;
inline constexpr int ctrl_a = 1;  // Ctrl+A .. Ctrl+Z are 1 .. 26

// Scan codes of extended keys.
inline constexpr int f1 = 59;  // F1 .. F10 are 59 .. 68
inline constexpr int f11 = 133;
inline constexpr int f12 = 134;
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pgup = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pgdn = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;

// The scan code of function key n (1 .. 12).
constexpr int function_key(int n) { return n <= 10 ? f1 + n - 1 : f11 + n - 11; }

}  // namespace platform::dos_key
