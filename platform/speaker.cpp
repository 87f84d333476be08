/*
 * Models timer channel 2 and the speaker gate, and keeps a log of the tones they produced. Port
 * writes set the divisor byte by byte; a tone runs from the gate write that sets both low bits to
 * the one that clears either, and is logged at its end with the divisor it started with. Command,
 * data and read calls share the access mode, so a command must precede the bytes it describes.
 */
#include "platform/speaker.h"

#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/terminal.h"

namespace {
constexpr uint8_t GATE_TONE = 0x03;

uint8_t gate = 0;
uint16_t divisor = 0;
// Access mode of channel 2 from its last command: 1 low byte, 2 high byte,
// 3 low then high. next_high: the next byte of mode 3 is the high one.
uint8_t access = 3;
bool next_high = false;
bool read_high = false;

bool sounding = false;
uint16_t tone_divisor = 0;
uint64_t tone_start = 0;
tone_record log_ring[SPEAKER_LOG_MAX];
int log_first = 0, log_count = 0;

void tone_started() {
  sounding = true;
  tone_divisor = divisor;
  tone_start = machine_ticks();
  if (machine_current_config().display == display_kind::terminal) terminal_bell();
}

void tone_ended() {
  sounding = false;
  tone_record r{tone_divisor, static_cast<uint32_t>(machine_ticks() - tone_start)};
  // When full, the slot at log_first holds the oldest tone: it is overwritten and log_first moves
  // on, so reading from log_first stays oldest first.
  if (log_count == SPEAKER_LOG_MAX) {
    log_ring[log_first] = r;
    log_first = (log_first + 1) % SPEAKER_LOG_MAX;
  } else {
    log_ring[(log_first + log_count++) % SPEAKER_LOG_MAX] = r;
  }
}
}  // namespace

void pit_command(uint8_t value) {
  service_guard in_service;
  if ((value >> 6) != 2) return;  // another channel
  uint8_t a = (value >> 4) & 3;
  if (a == 0) return;  // counter latch: nothing to latch here
  access = a;
  // A new command restarts the low/high pairing, so with access 3 the divisor 0x1234 is written as
  // 0x34, then 0x12.
  next_high = false;
  read_high = false;
}

void pit_ch2_write(uint8_t value) {
  service_guard in_service;
  bool high = access == 2 || (access == 3 && next_high);
  if (high)
    divisor = static_cast<uint16_t>((divisor & 0x00FF) | value << 8);
  else
    divisor = static_cast<uint16_t>((divisor & 0xFF00) | value);
  if (access == 3) next_high = !next_high;
}

uint8_t pit_ch2_read() {
  service_guard in_service;
  bool high = access == 2 || (access == 3 && read_high);
  if (access == 3) read_high = !read_high;
  return high ? divisor >> 8 : divisor & 0xFF;
}

void speaker_gate_write(uint8_t value) {
  service_guard in_service;
  bool was = (gate & GATE_TONE) == GATE_TONE;
  bool now = (value & GATE_TONE) == GATE_TONE;
  gate = value;
  if (now && !was) tone_started();
  if (was && !now) tone_ended();
}

uint8_t speaker_gate_read() { return gate; }

int speaker_log_count() { return log_count; }
// Expects i from 0 to speaker_log_count() - 1; nothing checks it.
tone_record speaker_log_entry(int i) { return log_ring[(log_first + i) % SPEAKER_LOG_MAX]; }
bool speaker_sounding() { return sounding; }
uint16_t speaker_divisor() { return divisor; }

void speaker_reset() {
  gate = 0;
  divisor = 0;
  access = 3;
  next_high = read_high = false;
  sounding = false;
  log_first = log_count = 0;
}
