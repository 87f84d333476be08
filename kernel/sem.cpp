/*
 * Blocks and readies processes on counted semaphores, each with its own list in the queue table. A
 * wait that takes the count below 0 puts the caller at the tail, and a signal readies the process
 * at the head. State and queue are changed before reschedule, with interrupts off throughout.
 */
#include "kernel/sem.h"

#include "kernel/proc.h"
#include "kernel/queue.h"

sem_entry sem_table[SEM_SLOTS];
int16_t sem_cursor = SEM_SLOTS - 1;

namespace {
bool bad_sem(int16_t s) { return s < 0 || s >= SEM_SLOTS || sem_table[s].state == SEM_FREE; }

// Readies every waiter in queue order; true when there was one.
bool release_all(sem_entry& e) {
  bool any = false;
  for (int16_t p; (p = q_first(e.head)) != SYSERR; any = true) proc_ready(p);
  return any;
}
}  // namespace

// q_new hands out pairs in call order, so the layout in queue.h needs this to run before the ready
// and sleep lists take theirs.
void sem_init_table() {
  for (auto& e : sem_table) {
    e.state = SEM_FREE;
    e.count = 0;
    e.head = q_new();
    e.tail = q_tail_of_head(e.head);
  }
  sem_cursor = SEM_SLOTS - 1;
}

int16_t sem_create(int16_t count) {
  if (count < 0) return SYSERR;
  intr_guard off;
  for (int tries = 0; tries < SEM_SLOTS; ++tries) {
    int16_t s = sem_cursor;
    // Steps on even after a find, so a number just deleted waits until the cursor comes round
    // again.
    if (--sem_cursor < 0) sem_cursor = SEM_SLOTS - 1;
    if (sem_table[s].state == SEM_FREE) {
      sem_table[s].state = SEM_USED;
      sem_table[s].count = count;
      return s;
    }
  }
  return SYSERR;
}

int16_t sem_wait(int16_t s) {
  intr_guard off;
  if (bad_sem(s)) return SYSERR;
  sem_entry& e = sem_table[s];
  // From 1, the first wait leaves 0 and goes on; the second leaves -1 and blocks.
  if (--e.count < 0) {
    proc_table[cur_proc].sem = s;
    proc_table[cur_proc].state = PR_WAITING;
    q_enqueue(cur_proc, e.tail);
    reschedule();
  }
  return OK;
}

int16_t sem_signal(int16_t s) {
  intr_guard off;
  if (bad_sem(s)) return SYSERR;
  sem_entry& e = sem_table[s];
  if (e.count++ < 0) {
    proc_ready(q_first(e.head));
    reschedule();
  }
  return OK;
}

int16_t sem_delete(int16_t s) {
  intr_guard off;
  if (bad_sem(s)) return SYSERR;
  sem_entry& e = sem_table[s];
  e.state = SEM_FREE;
  if (release_all(e)) reschedule();
  return OK;
}

int16_t sem_count(int16_t s) {
  intr_guard off;
  return bad_sem(s) ? SYSERR : sem_table[s].count;
}

int16_t sem_reset(int16_t s, int16_t count) {
  intr_guard off;
  if (bad_sem(s) || count < 0) return SYSERR;
  sem_entry& e = sem_table[s];
  release_all(e);
  e.count = count;
  reschedule();
  return OK;
}
