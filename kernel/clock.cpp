/*
 * Counts timer ticks, wakes sleepers and ends quanta. The sleep list holds differences: each key
 * is the delay after the sleeper in front, so a tick lowers just the first key, through
 * first_sleeper_key. While the clock is held, ticks are only counted, and the last clock_undefer
 * applies them in one step.
 */
#include "kernel/clock.h"

#include "kernel/proc.h"
#include "kernel/queue.h"

uint32_t tick_count = 0;
int16_t defer_depth = 0;
int16_t missed_ticks = 0;
int16_t preempt_count = 1;
int16_t sleepers_present = 0;
int16_t* first_sleeper_key = nullptr;
int16_t sleep_head = -1, sleep_tail = -1;

namespace {
// A quantum counter that runs down while nothing else is ready must not wrap
// round to a large positive count.
int16_t count_down(int16_t value, int by) {
  // Worked out in int: -32767 less 1 would not fit the 16-bit key range, so it stays at -32767.
  int v = value - by;
  return static_cast<int16_t>(v < QUEUE_MIN_KEY ? QUEUE_MIN_KEY : v);
}
}  // namespace

void clock_init() {
  tick_count = 0;
  defer_depth = 0;
  missed_ticks = 0;
  preempt_count = 1;
  sleepers_present = 0;
  first_sleeper_key = nullptr;
  sleep_head = q_new();
  sleep_tail = q_tail_of_head(sleep_head);
}

void clock_tick(int16_t) {
  ++tick_count;
  if (defer_depth != 0) {
    // A hold of half an hour must not wrap the count negative.
    if (missed_ticks < QUEUE_MAX_KEY) ++missed_ticks;
    return;
  }
  if (sleepers_present) {
    *first_sleeper_key = count_down(*first_sleeper_key, 1);
    if (*first_sleeper_key <= 0) clock_wakeup();
  }
  preempt_count = count_down(preempt_count, 1);
  if (preempt_count <= 0) reschedule();
}

void clock_wakeup() {
  // Ticks left over after a late wake-up, passed on down the list. With keys 2, 1, 4 and 5 ticks
  // applied at once, the first key is -3: surplus becomes 3, then 2 after the second sleeper, and
  // the third keeps 4 - 2 = 2.
  int16_t surplus = 0;
  for (int16_t p = q_table[sleep_head].next; q_is_proc(p) && q_table[p].key <= surplus;
       p = q_table[sleep_head].next) {
    // Read the key before proc_ready, which reuses the same queue entry with the priority as its
    // key.
    surplus -= q_table[p].key;
    q_first(sleep_head);
    proc_ready(p);
  }
  int16_t first = q_table[sleep_head].next;
  if (q_is_proc(first)) {
    sleepers_present = 1;
    first_sleeper_key = &q_table[first].key;
    *first_sleeper_key -= surplus;
  } else {
    sleepers_present = 0;
  }
  reschedule();
}

int16_t proc_sleep(int16_t ticks) {
  uint16_t ps = intr_disable();
  q_insert_delta(cur_proc, sleep_head, ticks);
  sleepers_present = 1;
  // Taken afresh, as the new sleeper may now be the first.
  first_sleeper_key = &q_table[q_table[sleep_head].next].key;
  proc_table[cur_proc].state = PR_SLEEPING;
  reschedule();
  intr_restore(ps);
  return OK;
}

void clock_defer() {
  uint16_t ps = intr_disable();
  ++defer_depth;
  intr_restore(ps);
}

void clock_undefer() {
  uint16_t ps = intr_disable();
  // A call without a matching clock_defer does nothing.
  if (defer_depth > 0 && --defer_depth == 0) {
    int16_t m = missed_ticks;
    missed_ticks = 0;
    if (sleepers_present) {
      *first_sleeper_key = count_down(*first_sleeper_key, m);
      if (*first_sleeper_key <= 0) clock_wakeup();
    }
    preempt_count = count_down(preempt_count, m);
    if (preempt_count <= 0) reschedule();
  }
  intr_restore(ps);
}
