/*
 * Creates, switches and kills processes. The ready list is sorted by priority, and reschedule
 * takes the entry at its tail. A process gives up the processor by setting its own state to
 * something other than PR_CURRENT, joining a queue if it needs one, and calling reschedule, which
 * returns once it is switched back to. State and queue membership must change together, with
 * interrupts disabled.
 */
#include "kernel/proc.h"

#include <cstring>

#include "kernel/clock.h"
#include "kernel/ctxsw.h"
#include "kernel/hook.h"
#include "kernel/kassert.h"
#include "kernel/queue.h"
#include "kernel/sem.h"
#include "platform/cpu.h"
#include "platform/host_switch.h"
#include "platform/machine.h"
#include "platform/stack.h"

proc_entry proc_table[PROC_SLOTS];
int16_t cur_proc = 0;
int16_t live_count = 0;
int16_t ready_head = -1, ready_tail = -1;
std::atomic<int16_t> dispatch_allowed{1};

namespace {
// Set while the current process is being killed: the switch away from it is
// its last.
bool leaving_for_good = false;

// A new process starts here, and with interrupts enabled; its entry function
// returns into proc_exit_trap.
void proc_start() {
  fiber_arrive(nullptr);
  // The switch that led here disabled interrupts, and a new process has no saved flags to restore.
  cpu_flags = FLAG_IF;
  cpu_take_pending();
  proc_table[cur_proc].entry();
}
}  // namespace

uint16_t intr_disable() { return cpu_cli(); }
void intr_restore(uint16_t flags) { cpu_restore(flags); }

// Returns the old value so that holds nest: an inner unlock puts back 0, and only the outermost
// allows switching again.
int16_t resched_lock() { return dispatch_allowed.exchange(0); }
void resched_unlock(int16_t old) { dispatch_allowed.store(old); }
int16_t resched_allowed() { return dispatch_allowed.load(); }

void cpu_pause() { cpu_halt(); }

int16_t proc_create(proc_entry_fn entry, uint16_t ssize, int16_t pid) {
  uint16_t ps = intr_disable();
  // The extra two bytes hold the guard word: for a 4096-byte stack it lies at offsets 4096 and
  // 4097.
  char* saddr = stack_alloc(size_t{ssize} + sizeof(uint16_t));
  if (saddr == nullptr) assert_stop("(saddr = (char *)malloc(ssize)) != 0L", "OPSYS", 328);
  proc_entry& p = proc_table[pid];
  p.state = PR_SUSPENDED;
  p.prio = CREATE_PRIO;
  p.sem = 0;
  p.msg = 0;
  p.has_msg = 0;
  p.stack_base = saddr;
  p.stack_size = ssize;
  p.entry = entry;
  const uint16_t guard = STACK_GUARD;
  std::memcpy(saddr + ssize, &guard, sizeof guard);

  // Just below the guard word: the argument area, proc_exit_trap as the
  // return address, and the frame the first switch resumes in proc_start.
  p.saved_sp =
      reinterpret_cast<uintptr_t>(host_first_frame(saddr + ssize, proc_start, proc_exit_trap));
  ++live_count;
  intr_restore(ps);
  return pid;
}

// The process must not be in a queue already, since it has just one queue entry.
int16_t proc_ready(int16_t pid) {
  proc_table[pid].state = PR_READY;
  q_insert(pid, ready_head, proc_table[pid].prio);
  return OK;
}

void proc_resume(int16_t pid) {
  uint16_t ps = intr_disable();
  proc_ready(pid);
  reschedule();
  intr_restore(ps);
}

void proc_suspend(int16_t pid) {
  uint16_t ps = intr_disable();
  proc_entry& p = proc_table[pid];
  // Only a ready or the current process is suspended; a sleeping, waiting or receiving one is left
  // as it is.
  if (p.state == PR_READY) {
    q_dequeue(pid);
    p.state = PR_SUSPENDED;
  } else if (pid == cur_proc && p.state == PR_CURRENT) {
    p.state = PR_SUSPENDED;
    reschedule();
  }
  intr_restore(ps);
}

void reschedule() {
  int16_t old = cur_proc;
  proc_entry& op = proc_table[old];
  // Only a process that could go on running is subject to the hold and the priority test; one that
  // has left PR_CURRENT is switched away even while dispatch_allowed is 0.
  if (op.state == PR_CURRENT) {
    if (dispatch_allowed.load() == 0) return;
    // An equal priority does not return here, so processes of the same priority can take turns.
    if (q_table[q_table[ready_tail].prev].key < op.prio) return;
    op.state = PR_READY;
    q_insert(old, ready_head, op.prio);
  }
  int16_t next = q_last(ready_tail);
  cur_proc = next;
  proc_entry& np = proc_table[next];
  // Priority 0 marks the null process, whose stack_base is null and has no guard word. Raising its
  // priority would make this check read through that null pointer.
  if (np.prio != 0) {
    uint16_t guard;
    std::memcpy(&guard, proc_guard_word(np), sizeof guard);
    if (guard != STACK_GUARD) assert_stop("*sc == 1990", "OPSYS", 238);
  }
  np.state = PR_CURRENT;
  preempt_count = 1;
  if (next == old) return;
  void* fake = nullptr;
  // Copied and cleared before the switch, or the next process to leave would be treated as
  // finished too.
  bool for_good = leaving_for_good;
  leaving_for_good = false;
  fiber_leave(&fake, np.stack_base, for_good);
  // Held in a local across the switch, so each process gets its own depth back.
  int depth = service_depth_exchange(0);
  ctx_switch(&op.saved_sp, &np.saved_sp);
  service_depth_exchange(depth);
  fiber_arrive(fake);
}

int16_t proc_kill(int16_t pid) {
  uint16_t ps = intr_disable();
  // Killing the last created process ends the program here, with the interrupt vectors put back
  // first.
  if (--live_count == 0) {
    irq_unhook_all();
    dos_exit(0);
  }
  proc_entry& p = proc_table[pid];
  stack_free(p.stack_base);  // the running stack is released once left
  switch (p.state) {
    case PR_CURRENT:
      p.state = PR_SUSPENDED;
      // Killing the current process does not return from this reschedule, so the code after the
      // switch statement runs only for other processes.
      leaving_for_good = true;
      reschedule();
      break;
    case PR_SLEEPING: {
      // The sleeper behind keeps its wake-up time.
      int16_t next = q_table[pid].next;
      bool was_first = q_table[sleep_head].next == pid;
      // With keys 3 and 2, removing the first makes the second 5, the same total delay.
      if (q_is_proc(next)) q_table[next].key += q_table[pid].key;
      q_dequeue(pid);
      // The tick writes through first_sleeper_key, so it must not keep pointing at the removed
      // entry.
      if (was_first) {
        int16_t first = q_table[sleep_head].next;
        sleepers_present = q_is_proc(first) ? 1 : 0;
        first_sleeper_key = sleepers_present ? &q_table[first].key : nullptr;
      }
      break;
    }
    case PR_WAITING:
      // Its place goes back to the count.
      ++sem_table[p.sem].count;
      q_dequeue(pid);
      break;
    case PR_READY:
      q_dequeue(pid);
      break;
    default:
      break;
  }
  p.state = PR_SUSPENDED;
  p.stack_base = nullptr;
  intr_restore(ps);
  return OK;
}

// Does not reschedule: a new priority takes effect at the next switch decision. Only a ready
// process is queued again, because the ready list is the one sorted by priority.
int16_t proc_set_prio(int16_t pid, int16_t prio) {
  uint16_t ps = intr_disable();
  proc_entry& p = proc_table[pid];
  int16_t old = p.prio;
  p.prio = prio;
  if (p.state == PR_READY) {
    q_dequeue(pid);
    q_insert(pid, ready_head, prio);
  }
  intr_restore(ps);
  return old;
}

int16_t proc_get_prio(int16_t pid) { return proc_table[pid].prio; }
uint8_t proc_get_state(int16_t pid) { return proc_table[pid].state; }
int16_t proc_current() { return cur_proc; }

void proc_exit_trap() { assert_stop("0", "OPSYS", 402); }
