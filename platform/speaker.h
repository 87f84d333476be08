// The PC speaker: timer channel 2 (ports 0x43, 0x42) and the speaker gate
// (port 0x61, bit 0 timer gate, bit 1 speaker data). The tone sounds while
// both gate bits are set.
#pragma once
#include <cstdint>

inline constexpr uint16_t PORT_PIT_CH2 = 0x42;
inline constexpr uint16_t PORT_PIT_COMMAND = 0x43;
inline constexpr uint16_t PORT_SPEAKER_GATE = 0x61;

// One tone as it sounded: the channel 2 divisor at its start and how many
// ticks it lasted.
struct tone_record {
  uint16_t divisor;
  uint32_t ticks;
  bool operator==(const tone_record&) const = default;
};

void pit_command(uint8_t value);
void pit_ch2_write(uint8_t value);
uint8_t pit_ch2_read();
void speaker_gate_write(uint8_t value);
uint8_t speaker_gate_read();

// Finished tones, oldest first (the latest SPEAKER_LOG_MAX).
inline constexpr int SPEAKER_LOG_MAX = 256;
int speaker_log_count();
tone_record speaker_log_entry(int i);
bool speaker_sounding();
uint16_t speaker_divisor();  // as programmed now

void speaker_reset();
