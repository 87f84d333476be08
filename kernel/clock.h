// The timer tick, sleeping and clock deferral.
#pragma once
#include <cstdint>

// Clock data: changed only with interrupts disabled or inside the tick.
extern uint32_t tick_count;       // ticks since clock_init, also while held
extern int16_t defer_depth;       // above 0: the clock is held
extern int16_t missed_ticks;      // ticks that arrived while held; stops at 32767
extern int16_t preempt_count;     // ticks left in the current quantum
extern int16_t sleepers_present;  // 1 while the sleep list holds a process
extern int16_t* first_sleeper_key;
extern int16_t sleep_head, sleep_tail;

void clock_init();
void clock_tick(int16_t arg);
void clock_wakeup();
int16_t proc_sleep(int16_t ticks);
void clock_defer();
void clock_undefer();
