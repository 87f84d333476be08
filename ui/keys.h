// Key codes as the program reads them: ordinary keys by character, extended
// keys by the code that follows the 0.
#pragma once
#include <cstdint>

// Names the key codes to compare with what read_key returns, in two sets whose values overlap, so
// a code is ambiguous until it is known whether a 0 came before it: 72 is EXT_UP after a 0 but the
// letter H on its own.
inline constexpr uint8_t KEY_ENTER = 13;
inline constexpr uint8_t KEY_ESC = 27;
inline constexpr uint8_t KEY_BACKSPACE = 8;
inline constexpr uint8_t KEY_TAB = 9;
// A control character is its letter's place in the alphabet: X is the 24th.
inline constexpr uint8_t KEY_CTRL_X = 24;

// Extended codes.
inline constexpr uint8_t EXT_SHIFT_TAB = 15;
inline constexpr uint8_t EXT_ALT_E = 18;
inline constexpr uint8_t EXT_ALT_T = 20;
inline constexpr uint8_t EXT_ALT_X = 45;
// F1 to F10 run without a gap: the key's number plus 58.
inline constexpr uint8_t EXT_F1 = 59;
inline constexpr uint8_t EXT_F2 = 60;
inline constexpr uint8_t EXT_F3 = 61;
inline constexpr uint8_t EXT_F4 = 62;
inline constexpr uint8_t EXT_F5 = 63;
inline constexpr uint8_t EXT_F6 = 64;
inline constexpr uint8_t EXT_F7 = 65;
inline constexpr uint8_t EXT_F8 = 66;
inline constexpr uint8_t EXT_F9 = 67;
inline constexpr uint8_t EXT_F10 = 68;
inline constexpr uint8_t EXT_HOME = 71;
inline constexpr uint8_t EXT_UP = 72;
inline constexpr uint8_t EXT_PGUP = 73;
inline constexpr uint8_t EXT_LEFT = 75;
inline constexpr uint8_t EXT_RIGHT = 77;
inline constexpr uint8_t EXT_END = 79;
inline constexpr uint8_t EXT_DOWN = 80;
inline constexpr uint8_t EXT_PGDN = 81;
inline constexpr uint8_t EXT_INS = 82;
inline constexpr uint8_t EXT_DEL = 83;
inline constexpr uint8_t EXT_SHIFT_F1 = 84;
inline constexpr uint8_t EXT_SHIFT_F2 = 85;
inline constexpr uint8_t EXT_CTRL_F1 = 94;
inline constexpr uint8_t EXT_CTRL_F2 = 95;
inline constexpr uint8_t EXT_CTRL_END = 117;
