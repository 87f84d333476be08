// The emulated processor: its flags word, pending interrupts and halt.
#pragma once
#include <cstdint>

// Only the interrupt flag of the flags word is modelled.
inline constexpr uint16_t FLAG_IF = 0x0200;

// The processor's flags word. The context switch saves and restores it with
// each process, so it is reached by name from assembly.
extern "C" volatile uint16_t cpu_flags;

// Returns the flags and clears the interrupt flag.
uint16_t cpu_cli();
// Puts the flags back. When that sets the interrupt flag and a tick is
// pending, the tick is taken at once.
void cpu_restore(uint16_t flags);
// Takes a pending tick if interrupts are enabled (a process that starts with
// interrupts on calls this first).
void cpu_take_pending();

// Enables interrupts, waits until the next interrupt (a tick or a key) and
// restores the flags. The test for "nothing to do" and the wait are atomic:
// an interrupt arriving between them still ends the wait. A tick that ends
// the halt is taken as one interrupting the program's own code.
void cpu_halt();

// Depth of platform services now running. A tick that finds it above 0 is
// counted but never switches processes.
int service_depth();
// Sets the depth and returns the old one. The depth belongs to the running
// process: the context switch carries it across, so a process that blocks
// inside a service does not leave the next one counted as a service.
int service_depth_exchange(int depth);
struct service_guard {
  service_guard();
  ~service_guard();
  service_guard(const service_guard&) = delete;
  service_guard& operator=(const service_guard&) = delete;
};

// True when ip lies in the program's own text segment.
bool is_program_code(uintptr_t ip);
