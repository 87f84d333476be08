#include "platform/ivt.h"

#include "platform/machine.h"
#include "platform/terminal.h"

ivt_entry ivt[IVT_SIZE];

namespace {
volatile uint32_t bios_tick_count = 0;

// What a vector without a service of ours does: return at once.
void unused_vector(int_frame*, void*) {}

// The BIOS timer service: counts the tick and acknowledges the interrupt
// (nothing to acknowledge here). On a tick that found the program's own code
// running, it also brings the terminal up to date with video memory.
void timer_service(int_frame* frame, void*) {
  bios_tick_count = bios_tick_count + 1;
  if (frame->program && machine_current_config().display == display_kind::terminal)
    terminal_scanout();
}
}  // namespace

void ivt_reset() {
  for (auto& e : ivt) e = {unused_vector, nullptr};
  ivt[VEC_TIMER] = {timer_service, nullptr};
  bios_tick_count = 0;
}

void int_call(uint8_t vector, int_frame* frame) { ivt[vector].fn(frame, ivt[vector].ctx); }

bool ivt_timer_is_platform() { return ivt[VEC_TIMER].fn == timer_service; }

uint32_t bios_ticks() { return bios_tick_count; }
