// Terminal input as PC key codes. The terminal's keys arrive from curses
// (terminfo decoding) as key codes and characters; this turns them into the
// words of the BIOS key buffer: (scan code << 8) | character, with character
// 0 for an extended key.
#pragma once
#include <cstdint>

// The keys of the PC keyboard that terminals report as function keys.
// clang-format off
enum class pc_key : uint8_t {
  none,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, page_up, left, center, right, end, down, page_down, ins, del,
  tab, enter, backspace, esc,
};
// clang-format on

// Modifiers, numbered as xterm's modifier parameter minus 1.
inline constexpr uint8_t MOD_SHIFT = 1;
inline constexpr uint8_t MOD_ALT = 2;
inline constexpr uint8_t MOD_CTRL = 4;

// The buffer word of a key with modifiers; 0 when the PC has no such key.
uint16_t keymap_pc(pc_key key, uint8_t mods);
// The buffer word of a typed character, with Alt held or not; 0 when the PC
// character set has no such character.
uint16_t keymap_char(char32_t ch, bool alt);

// One read from curses: a key code (KEY_F(1), KEY_HOME, ...) or a character.
struct curses_event {
  bool key;
  uint32_t code;
};

struct keymap_options {
  // The Linux console numbers its shifted function keys as F11 to F20.
  bool linux_console = false;
  // The console's live modifier state (TIOCLINUX 6: bit 0 Shift, bit 2 Ctrl,
  // bit 3 Alt), or -1 when unknown.
  int console_shift = -1;
  // The function key the console's keymap sends for Shift-F1: F11 in the
  // kernel's own keymap, F13 in others.
  int console_shift_f1 = 11;
};

// Decodes the events of one read (everything the terminal had sent) into
// buffer words; returns how many were stored (at most max). An Esc that
// arrives together with a following character is Alt with that character;
// escape sequences that terminfo does not know are parsed as xterm's.
int keymap_decode(const curses_event* events, int n, const keymap_options& options, uint16_t* out,
                  int max);

// Learns the key codes that the current curses terminal gave its modified
// keys (terminfo's extended names kEND5, kLFT3, ...).
void keymap_learn_terminfo();
void keymap_forget_terminfo();
