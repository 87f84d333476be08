// Processes, the ready list and rescheduling.
#pragma once
#include <atomic>
#include <cstdint>

#include "kernel/params.h"

enum proc_state : uint8_t {
  PR_CURRENT = 1,
  PR_READY = 2,
  PR_SUSPENDED = 3,
  PR_SLEEPING = 4,
  PR_RECEIVING = 5,
  PR_WAITING = 6,
};

using proc_entry_fn = void (*)();

struct proc_entry {
  uint8_t state;
  int16_t prio;
  int16_t sem;      // semaphore waited on in PR_WAITING
  int16_t msg;      // last message sent
  int16_t has_msg;  // sends not yet received
  uintptr_t saved_sp;
  char* stack_base;  // saddr; nullptr for the null process
  uint16_t stack_size;
  proc_entry_fn entry;
};

// Kernel data: changed only with interrupts disabled.
extern proc_entry proc_table[PROC_SLOTS];
extern int16_t cur_proc;
extern int16_t live_count;  // created, not yet killed; the null process not counted
extern int16_t ready_head, ready_tail;
// When 0, a running process is never switched away. Exchanged atomically so
// that the tick may read and clear it.
extern std::atomic<int16_t> dispatch_allowed;

int16_t proc_create(proc_entry_fn entry, uint16_t stack_size, int16_t pid);
void proc_resume(int16_t pid);
void proc_suspend(int16_t pid);
int16_t proc_kill(int16_t pid);
int16_t proc_set_prio(int16_t pid, int16_t prio);
int16_t proc_get_prio(int16_t pid);
uint8_t proc_get_state(int16_t pid);
int16_t proc_current();

// Internal: expect interrupts disabled.
int16_t proc_ready(int16_t pid);
void reschedule();

uint16_t intr_disable();
void intr_restore(uint16_t flags);
// Disables interrupts for a scope and puts the state back.
struct intr_guard {
  uint16_t saved = intr_disable();
  ~intr_guard() { intr_restore(saved); }
};

int16_t resched_lock();
void resched_unlock(int16_t old);
int16_t resched_allowed();

void cpu_pause();

// Where a process whose entry function returns ends up.
[[noreturn]] void proc_exit_trap();

// The guard word of a process stack (just above the stack).
inline uint16_t* proc_guard_word(const proc_entry& p) {
  return reinterpret_cast<uint16_t*>(p.stack_base + p.stack_size);
}
