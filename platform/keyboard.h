// The BIOS key buffer and the DOS console input services.
#pragma once
#include <cstdint>

// A key in the buffer is (scan code << 8) | character; an extended key has
// character 0 and its scan code.
inline constexpr int KBD_BUFFER_KEYS = 64;

inline constexpr uint16_t kbd_char(uint8_t ch, uint8_t scan = 0) {
  return static_cast<uint16_t>(scan << 8 | ch);
}
inline constexpr uint16_t kbd_extended(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }

bool kbd_push(uint16_t key);  // false when the buffer is full
// True while a key, or the second code of an extended key, waits to be read.
bool kbd_available();
// Keys pushed since power-on. A halt ends when this changes (a key arrived),
// not while a key merely waits: a process that sleeps with keys in the buffer
// must not keep the others from halting.
uint32_t kbd_arrivals();
// Empties the buffer (a new machine).
void kbd_reset();

// DOS 0x07: next key code without echo, waiting (with halts) until one is
// typed; an extended key gives 0 and then its scan code. The wait halts from
// program context, so other processes run on meanwhile.
uint8_t dos_read_key();
// DOS 0x0B: 0xFF when a key is waiting, else 0. An empty poll that follows
// another empty poll halts until the next interrupt before it answers.
uint8_t dos_input_status();
