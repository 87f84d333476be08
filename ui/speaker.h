// The speaker.
#pragma once
#include <cstdint>

// Sounds the speaker for that many clock ticks while the calling process
// sleeps. The divisor is 1331000 / frequency, low 16 bits.
void beep(int16_t frequency, int16_t ticks);
// beep with frequency 1500.
void error_beep(int16_t ticks);
