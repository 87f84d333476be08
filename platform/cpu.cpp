#include "platform/cpu.h"

#include <atomic>

#include "platform/ivt.h"
#include "platform/machine_internal.h"

extern "C" {
volatile uint16_t cpu_flags = FLAG_IF;
}

namespace {
// Raised around the platform's own code; a tick that finds it above 0 never
// switches. It is the running process's: the context switch saves it with the
// process and starts the next one at its own.
volatile int depth = 0;
}  // namespace

// At most one tick waits while interrupts are off, as in the interrupt
// controller. Set by the tick source, taken by whoever enables interrupts.
std::atomic<bool> irq_pending{false};

extern "C" char __executable_start[];
extern "C" char etext[];

bool is_program_code(uintptr_t ip) {
  return ip >= reinterpret_cast<uintptr_t>(__executable_start) &&
         ip < reinterpret_cast<uintptr_t>(etext);
}

int service_depth() { return depth; }
service_guard::service_guard() { depth = depth + 1; }
service_guard::~service_guard() { depth = depth - 1; }

int service_depth_exchange(int d) {
  int old = depth;
  depth = d;
  return old;
}

uint16_t cpu_cli() {
  uint16_t old = cpu_flags;
  cpu_flags = old & ~FLAG_IF;
  return old;
}

void cpu_deliver_tick(bool program) {
  int_frame frame{reinterpret_cast<uintptr_t>(__builtin_return_address(0)), program};
  uint16_t saved = cpu_flags;
  cpu_flags = saved & ~FLAG_IF;
  int_call(VEC_TIMER, &frame);
  cpu_flags = saved;
}

void cpu_take_pending() {
  // Interrupts on first, then the test: a tick arriving in between is taken
  // by the tick source itself, and one that was pending is taken here.
  while ((cpu_flags & FLAG_IF) && irq_pending.exchange(false)) cpu_deliver_tick(depth == 0);
}

void cpu_restore(uint16_t flags) {
  cpu_flags = flags;
  if (flags & FLAG_IF) cpu_take_pending();
}

void cpu_halt() {
  uint16_t saved = cpu_flags;
  cpu_flags = saved | FLAG_IF;
  // The halt is part of the program's idling, not a platform service: the
  // tick that ends it may switch processes like one arriving in program code.
  int outer = service_depth_exchange(0);
  machine_halt();
  service_depth_exchange(outer);
  cpu_flags = saved;
}
