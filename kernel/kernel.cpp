/*
 * Builds the kernel tables with switching and interrupts held off, then turns the caller into the
 * idle loop.
 */
#include "kernel/kernel.h"

#include "kernel/clock.h"
#include "kernel/hook.h"
#include "kernel/queue.h"
#include "kernel/sem.h"

void kernel_start(proc_entry_fn main_entry) {
  // Queue entries 0 to 5 belong to the processes; list heads and tails come after them.
  q_next_free = PROC_SLOTS;
  sem_cursor = SEM_SLOTS - 1;
  dispatch_allowed.store(1);
  hooks_used = 0;
  live_count = 0;
  int16_t kept = resched_lock();
  uint16_t ps = intr_disable();

  for (auto& p : proc_table) p = {};
  proc_entry& null_proc = proc_table[0];
  null_proc.state = PR_CURRENT;
  null_proc.prio = 0;
  null_proc.has_msg = 0;
  null_proc.stack_base = nullptr;
  null_proc.stack_size = NULL_STACK_SIZE;
  null_proc.entry = nullptr;
  cur_proc = 0;

  sem_init_table();
  ready_head = q_new();
  ready_tail = q_tail_of_head(ready_head);
  clock_init();
  // The 0x100 makes the dispatcher call the previous timer handler first.
  irq_hook(0x100 | VEC_TIMER, clock_tick, 0);

  intr_restore(ps);
  resched_unlock(kept);

  proc_resume(proc_create(main_entry, 4096, 1));
  for (;;) cpu_pause();
}
