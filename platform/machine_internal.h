// Between the parts of the emulated PC; nothing outside platform/ uses this.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<bool> irq_pending;

// Runs the timer interrupt now, from the caller's context.
void cpu_deliver_tick(bool program);
// Waits for the next interrupt in the way of the current tick source and
// display; delivers the tick that ends it. Called with interrupts enabled.
void machine_halt();

// The real interval timer.
bool timer_start();
void timer_stop();
uint64_t timer_ticks();
