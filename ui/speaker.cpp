#include "ui/speaker.h"

#include "kernel/clock.h"
#include "platform/cpu.h"
#include "platform/ports.h"
#include "platform/speaker.h"

namespace {
constexpr int32_t TONE_CONSTANT = 1331000;

// While the clock is held no sleeper wakes, so a sleep would never end: the
// ticks are waited out on tick_count, which counts on during a hold.
void wait_ticks_held(int16_t ticks) {
  const volatile uint32_t& now = tick_count;
  uint32_t start = now;
  uint32_t wanted = ticks < 1 ? 1 : static_cast<uint32_t>(ticks);
  while (now - start < wanted) cpu_halt();
}
}  // namespace

void beep(int16_t frequency, int16_t ticks) {
  uint16_t divisor = frequency == 0 ? 0 : static_cast<uint16_t>(TONE_CONSTANT / frequency);
  port_out(PORT_PIT_COMMAND, 0xB6);
  port_out(PORT_PIT_CH2, static_cast<uint8_t>(divisor));
  port_out(PORT_PIT_CH2, static_cast<uint8_t>(divisor >> 8));
  uint8_t gate = port_in(PORT_SPEAKER_GATE);
  port_out(PORT_SPEAKER_GATE, gate | 0x03);
  if (defer_depth > 0)
    wait_ticks_held(ticks);
  else
    proc_sleep(ticks);
  port_out(PORT_SPEAKER_GATE, gate);
}

void error_beep(int16_t ticks) { beep(1500, ticks); }
