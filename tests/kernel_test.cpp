// The kernel, tick by tick on the emulated timer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/clock.h"
#include "kernel/hook.h"
#include "kernel/msg.h"
#include "kernel/proc.h"
#include "kernel/queue.h"
#include "kernel/sem.h"
#include "kernel_harness.h"
#include "platform/cpu.h"
#include "platform/ivt.h"

namespace {
using harness::run_kernel;

// Runs small programs on the kernel and compares the order in which their processes ran, or the
// values they recorded, with a worked-out result. The body given to run_kernel is process 1; it
// creates others under numbers it picks, and they stay suspended until resumed or made ready. Time
// moves only through machine_tick or the halts of the null process, which makes the traces exact.
// The process bodies capture nothing, so results travel through trace and static variables, which
// outlive a run and are cleared before the next.
std::string trace;
void mark(char c) { trace.push_back(c); }

// Kills every other process, then the caller: the last kill ends the program.
void end_all() {
  // The caller must go last, since killing itself ends its loop. Slot 0, the null process, is left
  // out, and a null stack_base marks a slot with no process to kill.
  for (int16_t p = PROC_SLOTS - 1; p >= 1; --p)
    if (p != proc_current() && proc_table[p].stack_base != nullptr) proc_kill(p);
  proc_kill(proc_current());
}

// Process bodies end in this loop because returning from an entry function stops the kernel with
// an assertion.
void sleep_forever() {
  for (;;) proc_sleep(10000);
}

// Marks c and lets one tick interrupt it, rounds times.
void busy(char c, int rounds) {
  // The mark comes before the tick, so each letter shows who held the processor when that tick
  // struck. A switch happens inside machine_tick, and the loop goes on when the process gets its
  // next turn.
  for (int i = 0; i < rounds; ++i) {
    mark(c);
    machine_tick();
  }
}

// proc_ready only puts the process in the ready list, so the caller runs on until a tick or until
// it blocks. Interrupts are off while the list changes.
void ready_without_reschedule(int16_t pid) {
  uint16_t ps = intr_disable();
  proc_ready(pid);
  intr_restore(ps);
}

// Each key is the number of ticks after the sleeper in front of it, not after now: sleeps of 3 and
// 5 give 3, 2.
std::vector<int16_t> sleep_keys() {
  std::vector<int16_t> keys;
  for (int16_t p = q_table[sleep_head].next; q_is_proc(p); p = q_table[p].next)
    keys.push_back(q_table[p].key);
  return keys;
}

TEST(Kernel, StartUpLaysOutTheQueueTable) {
  static std::vector<int16_t> seen;
  seen.clear();
  int status = run_kernel([] {
    // The heads lie two apart because each list takes a head and a tail entry: eight semaphores at
    // 6 to 20, then the ready list at 22 and the sleep list at 24.
    for (auto& s : sem_table) seen.push_back(s.head);
    seen.push_back(ready_head);
    seen.push_back(sleep_head);
    seen.push_back(proc_current());
    seen.push_back(proc_get_prio(1));
    seen.push_back(proc_get_prio(0));
    seen.push_back(hooks_used);
    seen.push_back(static_cast<int16_t>(ivt_timer_is_platform()));
    proc_kill(1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<int16_t>{6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 1, 20, 0, 1, 0}));
  EXPECT_TRUE(machine_vector_restored_at_exit());
}

TEST(Kernel, QueueEndsOnEmptyListsAndTieBreakByArrival) {
  static std::vector<int16_t> seen;
  seen.clear();
  run_kernel([] {
    // The waiting list of semaphore 0 serves as a scratch list. Numbers 2 to 4 are bare queue
    // entries here, with no processes behind them, so all are taken out again before interrupts
    // return.
    uint16_t ps = intr_disable();
    int16_t head = sem_table[0].head;
    seen.push_back(q_first(head));
    seen.push_back(q_last(q_tail_of_head(head)));
    // Equal keys: the newcomer goes towards the head, so q_last yields the
    // one that came first.
    q_insert(2, head, 20);
    // From head to tail the list is now 4, 3, 2. q_last takes 2 and then 3, q_first takes 4, and
    // the next q_first finds the list empty and gives -1.
    q_insert(3, head, 20);
    q_insert(4, head, 10);
    seen.push_back(q_last(q_tail_of_head(head)));
    seen.push_back(q_last(q_tail_of_head(head)));
    seen.push_back(q_first(head));
    seen.push_back(q_first(head));
    intr_restore(ps);
    proc_kill(1);
  });
  EXPECT_EQ(seen, (std::vector<int16_t>{-1, -1, 2, 3, 4, -1}));
}

TEST(Kernel, EqualPrioritiesShareTheProcessorTickByTick) {
  trace.clear();
  int status = run_kernel([] {
    proc_resume(proc_create(
        [] {
          busy('b', 4);
          sleep_forever();
        },
        1024, 2));
    busy('a', 4);
    end_all();
  });
  EXPECT_EQ(status, 0);
  // Process 2 ran first (a resume lets the new process run), and every tick
  // handed the processor to the other one.
  EXPECT_EQ(trace, "babababa");
}

TEST(Kernel, ProcessMadeReadyRunsAtTheNextTickAtTheLatest) {
  trace.clear();
  run_kernel([] {
    proc_create(
        [] {
          mark('2');
          sleep_forever();
        },
        1024, 2);
    ready_without_reschedule(2);
    mark('1');
    // The tick switches to process 2, whose long sleep gives the processor back for the second
    // '1'.
    machine_tick();
    mark('1');
    end_all();
  });
  EXPECT_EQ(trace, "121");
}

TEST(Kernel, LockedDispatchKeepsTheProcessorUntilItBlocks) {
  trace.clear();
  run_kernel([] {
    proc_create(
        [] {
          mark('2');
          msg_send(1, 0);  // readies process 1, but the lock keeps process 2 running
          mark('2');
          sleep_forever();
        },
        1024, 2);
    ready_without_reschedule(2);
    // The value returned by the lock is handed back to resched_unlock below. Ten ticks pass under
    // the lock without a switch, which gives the first ten marks.
    int16_t kept = resched_lock();
    busy('1', 10);
    msg_receive();  // blocking switches even while locked
    resched_unlock(kept);
    mark('1');
    end_all();
  });
  EXPECT_EQ(trace, "1111111111221");
}

TEST(Kernel, TickInAPlatformServiceNeverSwitches) {
  trace.clear();
  run_kernel([] {
    proc_create(
        [] {
          mark('2');
          sleep_forever();
        },
        1024, 2);
    ready_without_reschedule(2);
    {
      // Leaving the block does not switch by itself: the second '1' still comes before process 2
      // gets its turn at the next tick.
      service_guard in_service;
      for (int i = 0; i < 3; ++i) machine_tick();  // quantum long over
      mark('1');
    }
    mark('1');
    machine_tick();  // the first tick that finds program code switches
    mark('1');
    end_all();
  });
  EXPECT_EQ(trace, "1121");
}

TEST(Kernel, ProcessBlockedInsideAServiceLeavesTheOthersPreemptible) {
  trace.clear();
  run_kernel([] {
    proc_resume(proc_create(
        [] {
          // The guard is still alive while this process sleeps. Its effect must stay with this
          // process, or the ticks in the other two could not switch and the trace would not
          // alternate.
          service_guard in_service;
          proc_sleep(10000);
        },
        1024, 2));
    proc_resume(proc_create(
        [] {
          busy('3', 3);
          sleep_forever();
        },
        1024, 3));
    busy('1', 3);
    end_all();
  });
  EXPECT_EQ(trace, "313131");
}

TEST(Kernel, TickWhileInterruptsAreOffWaitsForTheirReturn) {
  trace.clear();
  static uint32_t during, after;
  run_kernel([] {
    proc_create(
        [] {
          mark('2');
          sleep_forever();
        },
        1024, 2);
    ready_without_reschedule(2);
    // Process 2 is ready, yet neither tick can switch to it while interrupts are off, so '1' is
    // marked first. Of the two ticks one is kept, and tick_count goes from 0 to 1.
    uint16_t ps = intr_disable();
    machine_tick();
    machine_tick();  // a second tick while one is pending is lost
    during = tick_count;
    mark('1');
    intr_restore(ps);  // the pending tick is taken here and switches
    after = tick_count;
    mark('1');
    end_all();
  });
  EXPECT_EQ(trace, "121");
  EXPECT_EQ(during, 0u);
  EXPECT_EQ(after, 1u);
}

TEST(Kernel, NullProcessHaltsWhileEveryProcessSleeps) {
  static uint64_t before, after;
  static uint32_t bios_before, bios_after;
  run_kernel([] {
    before = machine_ticks();
    bios_before = bios_ticks();
    // No other process exists, so the null process has the processor for the whole sleep.
    proc_sleep(50);
    after = machine_ticks();
    bios_after = bios_ticks();
    proc_kill(1);
  });
  // Each halt of the null process let exactly one tick of virtual time pass,
  // and the platform's own timer service saw every one (chained first).
  EXPECT_EQ(after - before, 50u);
  EXPECT_EQ(bios_after - bios_before, 50u);
}

TEST(Kernel, SleepsStartedTogetherEndOnTheirOwnTicks) {
  static std::vector<int16_t> keys;
  static std::vector<uint32_t> woke;
  keys.clear();
  woke.clear();
  run_kernel([] {
    proc_create(
        [] {
          proc_sleep(3);
          woke.push_back(tick_count);
          sleep_forever();
        },
        1024, 2);
    proc_create(
        [] {
          proc_sleep(5);
          woke.push_back(tick_count);
          sleep_forever();
        },
        1024, 3);
    proc_create(
        [] {
          proc_sleep(0);
          woke.push_back(tick_count);
          sleep_forever();
        },
        1024, 4);
    proc_resume(2);
    proc_resume(3);
    // Taken before process 4 starts, so the list holds only the sleeps of 3 and 5, stored as 3 and
    // 5 - 3 = 2.
    keys = sleep_keys();
    proc_resume(4);
    // Sleeps past the longest of the three, so that all have woken before they are killed.
    proc_sleep(10);
    end_all();
  });
  EXPECT_EQ(keys, (std::vector<int16_t>{3, 2}));
  // The sleep of 0 ends at the next tick.
  EXPECT_EQ(woke, (std::vector<uint32_t>{1, 3, 5}));
}

TEST(Kernel, SameWakeUpTickGoesInFrontWithDeltaZero) {
  static std::vector<int16_t> keys;
  run_kernel([] {
    proc_create(
        [] {
          proc_sleep(4);
          sleep_forever();
        },
        1024, 2);
    proc_create(
        [] {
          proc_sleep(4);
          sleep_forever();
        },
        1024, 3);
    proc_resume(2);
    proc_resume(3);
    keys = sleep_keys();
    // Process 3 came later but stands in front with key 4. Process 2 follows with 0, and so both
    // wake on the same tick.
    int16_t first = q_table[sleep_head].next;
    keys.push_back(first);
    end_all();
  });
  EXPECT_EQ(keys, (std::vector<int16_t>{4, 0, 3}));
}

TEST(Kernel, HeldClockMissesTicksAndAppliesThemAtTheLastRelease) {
  static uint32_t start, woke_at;
  static std::vector<int> log;
  log.clear();
  woke_at = 0;
  run_kernel([] {
    start = tick_count;
    proc_create(
        [] {
          proc_sleep(16);
          woke_at = tick_count;
          sleep_forever();
        },
        1024, 2);
    proc_resume(2);
    // Holds nest: after two defers, only the second undefer applies the missed ticks.
    clock_defer();
    clock_defer();
    for (int i = 0; i < 40; ++i) machine_tick();
    log.push_back(woke_at == 0);
    log.push_back(missed_ticks);
    clock_undefer();  // still held once
    log.push_back(woke_at == 0);
    clock_undefer();  // wakes the sleeper at once
    // The sleep of 16 ends at 40, because all the missed ticks are applied together at the
    // release.
    log.push_back(static_cast<int>(woke_at - start));
    log.push_back(missed_ticks);
    clock_undefer();  // an extra release does nothing
    log.push_back(defer_depth);
    end_all();
  });
  EXPECT_EQ(log, (std::vector<int>{1, 40, 1, 40, 0, 0}));
}

TEST(Kernel, MissedTicksStopAtTheirLimitInsteadOfWrapping) {
  static int16_t missed;
  static uint32_t woke_after;
  run_kernel([] {
    proc_create(
        [] {
          uint32_t t0 = tick_count;
          proc_sleep(16);
          woke_after = tick_count - t0;
          sleep_forever();
        },
        1024, 2);
    proc_resume(2);
    clock_defer();
    // missed_ticks stops at 32767, the top of int16_t, while tick_count keeps counting through the
    // hold, so the sleeper still sees 40000 ticks gone by.
    for (int i = 0; i < 40000; ++i) machine_tick();  // about 36 minutes held
    missed = missed_ticks;
    clock_undefer();
    end_all();
  });
  EXPECT_EQ(missed, 32767);
  EXPECT_EQ(woke_after, 40000u);
}

TEST(Kernel, KilledSleeperLeavesTheNextOnesWakeUpTimeAlone) {
  static uint32_t woke;
  run_kernel([] {
    proc_create(
        [] {
          proc_sleep(5);
          sleep_forever();
        },
        1024, 2);
    proc_create(
        [] {
          proc_sleep(9);
          woke = tick_count;
          sleep_forever();
        },
        1024, 3);
    proc_resume(2);
    proc_resume(3);
    // The list holds 5 for process 2 and 9 - 5 = 4 for process 3. The kill must add the 5 to the
    // next key, or process 3 would wake at tick 4 instead of 9.
    proc_kill(2);
    proc_sleep(20);
    end_all();
  });
  EXPECT_EQ(woke, 9u);
}

TEST(Kernel, KilledWaiterGivesItsPlaceBack) {
  static int16_t count_after;
  run_kernel([] {
    static int16_t s;
    s = sem_create(0);
    proc_create(
        [] {
          sem_wait(s);
          sleep_forever();
        },
        1024, 2);
    proc_resume(2);
    // The waiter had brought the count from 0 to -1. Killing it must raise the count again, or a
    // later signal would be spent on a process that is gone.
    proc_kill(2);
    count_after = sem_count(s);
    end_all();
  });
  EXPECT_EQ(count_after, 0);
}

TEST(Kernel, CorruptedGuardWordStopsBeforeTheProcessRuns) {
  trace.clear();
  testing::internal::CaptureStderr();
  int status = run_kernel([] {
    proc_create(
        [] {
          mark('2');
          sleep_forever();
        },
        1024, 2);
    uint16_t bad = 0;
    // The kernel expects 1990 in this word and checks it when it is about to switch to the
    // process. The resume therefore does not return, and neither mark is made.
    std::memcpy(proc_guard_word(proc_table[2]), &bad, sizeof bad);
    proc_resume(2);
    mark('1');
  });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(trace, "");
  EXPECT_EQ(err,
            "Assertion failed: *sc == 1990, file OPSYS, line 238\n"
            "Abnormal program termination\n");
  EXPECT_TRUE(machine_vector_restored_at_exit());
}

TEST(Kernel, StackThatCannotBeAllocatedStops) {
  testing::internal::CaptureStderr();
  // Creating over and over without a kill uses up the host's stack slots.
  int status = run_kernel([] {
    // Each round names slot 2 again but takes a new stack, so the loop ends only when the
    // allocation fails.
    for (;;) proc_create([] {}, 1024, 2);
  });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(err,
            "Assertion failed: (saddr = (char *)malloc(ssize)) != 0L, file OPSYS, line 328\n"
            "Abnormal program termination\n");
  EXPECT_TRUE(machine_vector_restored_at_exit());
}

TEST(Kernel, ReturningEntryFunctionStops) {
  testing::internal::CaptureStderr();
  int status = run_kernel([] {});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(err, "Assertion failed: 0, file OPSYS, line 402\nAbnormal program termination\n");
  EXPECT_TRUE(machine_vector_restored_at_exit());
}

TEST(Kernel, KillingThreeFourTwoThenOneEndsWithStatusZero) {
  trace.clear();
  int status = run_kernel([] {
    for (int16_t p : {2, 3, 4}) proc_resume(proc_create([] { sleep_forever(); }, 1024, p));
    proc_kill(3);
    proc_kill(4);
    proc_kill(2);
    mark('1');
    // Killing the last process ends the program inside this call, so the 'x' is not reached.
    proc_kill(1);
    mark('x');
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trace, "1");
  EXPECT_TRUE(machine_vector_restored_at_exit());
}

TEST(Kernel, ThirtyThirdHookIsRefused) {
  static std::vector<int16_t> results;
  static ivt_entry before;
  static bool unchanged;
  results.clear();
  run_kernel([] {
    uint16_t ps = intr_disable();
    // The kernel's timer hook already holds one of the 32 slots, so 31 more fit, at vectors 0x60
    // to 0x7E. The next request must return -1 and leave both its vector and hooks_used as they
    // were.
    for (int v = 0; v < HOOK_SLOTS - 1; ++v)
      results.push_back(irq_hook(
          0x60 + v, [](int16_t) {}, 0));
    before = ivt[0xF0];
    results.push_back(irq_hook(
        0xF0, [](int16_t) {}, 0));
    unchanged =
        ivt[0xF0].fn == before.fn && ivt[0xF0].ctx == before.ctx && hooks_used == HOOK_SLOTS;
    intr_restore(ps);
    proc_kill(1);
  });
  ASSERT_EQ(results.size(), 32u);
  EXPECT_EQ(results[30], 1);
  EXPECT_EQ(results[31], -1);
  EXPECT_TRUE(unchanged);
  EXPECT_TRUE(machine_vector_restored_at_exit());
}

TEST(Kernel, HookedHandlerGetsItsArgumentAndUnhookRestoresEveryVector) {
  static int16_t got;
  static bool restored;
  run_kernel([] {
    ivt_entry old = ivt[0x60];
    uint16_t ps = intr_disable();
    irq_hook(
        0x60, [](int16_t a) { got = a; }, 77);
    intr_restore(ps);
    int_frame f{0, true};
    int_call(0x60, &f);
    // This takes the kernel's own timer hook away too, so ticks no longer reach the kernel and the
    // program ends right after the check.
    irq_unhook_all();
    restored = ivt[0x60].fn == old.fn && ivt_timer_is_platform();
    proc_kill(1);
  });
  EXPECT_EQ(got, 77);
  EXPECT_TRUE(restored);
}

TEST(Kernel, SetPrioMovesAReadyProcess) {
  trace.clear();
  static int16_t old_prio;
  run_kernel([] {
    proc_create(
        [] {
          mark('2');
          sleep_forever();
        },
        1024, 2);
    proc_create(
        [] {
          mark('3');
          sleep_forever();
        },
        1024, 3);
    ready_without_reschedule(2);
    ready_without_reschedule(3);
    // Process 2 was made ready first and would run first at equal priority. Raising process 3 from
    // 20 to 30 must also move it within the ready list, which turns the order into 3, 2.
    old_prio = proc_set_prio(3, 30);
    proc_sleep(1);
    end_all();
  });
  EXPECT_EQ(old_prio, 20);
  EXPECT_EQ(trace, "32");
}

TEST(Kernel, SuspendTakesAProcessOutOfTheRunning) {
  trace.clear();
  run_kernel([] {
    proc_create(
        [] {
          mark('2');
          sleep_forever();
        },
        1024, 2);
    ready_without_reschedule(2);
    // The process is already in the ready list and must be taken out of it, otherwise the first of
    // the three ticks below would run it.
    proc_suspend(2);
    busy('1', 3);
    mark(proc_get_state(2) == PR_SUSPENDED ? 's' : '?');
    proc_resume(2);
    end_all();
  });
  EXPECT_EQ(trace, "111s2");
}

// --- Semaphores and messages ---

TEST(Semaphore, AllocatesFromSevenDownAndRefusesANinth) {
  static std::vector<int16_t> got;
  got.clear();
  run_kernel([] {
    // A negative start count is refused without using up a number: the next create still gets 7.
    // After 0 is handed out the table is full, and the freed 5 is then given out again with its
    // new count.
    got.push_back(sem_create(-1));
    for (int i = 0; i < 9; ++i) got.push_back(sem_create(1));
    got.push_back(sem_delete(5));
    got.push_back(sem_create(2));
    got.push_back(sem_count(5));
    proc_kill(1);
  });
  EXPECT_EQ(got, (std::vector<int16_t>{-1, 7, 6, 5, 4, 3, 2, 1, 0, -1, 1, 5, 2}));
}

TEST(Semaphore, BadNumbersAreRefusedAndChangeNothing) {
  static std::vector<int16_t> got;
  got.clear();
  run_kernel([] {
    for (int16_t s : {-1, 8, 3}) {  // 3 is free
      got.push_back(sem_wait(s));
      got.push_back(sem_signal(s));
      got.push_back(sem_count(s));
      got.push_back(sem_delete(s));
      got.push_back(sem_reset(s, 1));
    }
    int16_t s = sem_create(1);
    got.push_back(sem_reset(s, -1));
    got.push_back(sem_count(s));
    proc_kill(1);
  });
  // Five refused calls for each of three bad numbers, and the refused reset to -1, make 16. The
  // last value shows that this reset left the count at 1.
  std::vector<int16_t> want(16, -1);
  want.push_back(1);
  EXPECT_EQ(got, want);
}

TEST(Semaphore, WaitersAreReleasedInTheOrderTheyCame) {
  trace.clear();
  run_kernel([] {
    static int16_t s;
    s = sem_create(0);
    proc_resume(proc_create(
        [] {
          sem_wait(s);
          mark('2');
          sleep_forever();
        },
        1024, 2));
    proc_resume(proc_create(
        [] {
          sem_wait(s);
          mark('3');
          sleep_forever();
        },
        1024, 3));
    proc_resume(proc_create(
        [] {
          sem_wait(s);
          mark('4');
          sleep_forever();
        },
        1024, 4));
    // A negative count is the number of waiters: three waits on 0 give -3, and three signals bring
    // it back to 0.
    mark(sem_count(s) == -3 ? 'w' : '?');
    for (int i = 0; i < 3; ++i) sem_signal(s);
    mark(sem_count(s) == 0 ? 'z' : '?');
    end_all();
  });
  EXPECT_EQ(trace, "w234z");
}

TEST(Semaphore, SecondTakerWaitsForTheRelease) {
  trace.clear();
  run_kernel([] {
    static int16_t s;
    s = sem_create(1);
    sem_wait(s);
    proc_resume(proc_create(
        [] {
          sem_wait(s);
          mark('2');
          sem_signal(s);
          sleep_forever();
        },
        1024, 2));
    busy('1', 3);  // process 2 stays blocked through the ticks
    // The count goes from -1 to 0 and process 2 runs at once, ahead of the next '1'. It does not
    // have to take the semaphore again.
    sem_signal(s);
    mark('1');
    end_all();
  });
  EXPECT_EQ(trace, "11121");
}

TEST(Semaphore, DeleteAndResetReleaseEveryWaiter) {
  trace.clear();
  run_kernel([] {
    static int16_t s;
    s = sem_create(0);
    proc_resume(proc_create(
        [] {
          mark(sem_wait(s) == 1 ? 'a' : '?');
          sleep_forever();
        },
        1024, 2));
    proc_resume(proc_create(
        [] {
          mark(sem_wait(s) == 1 ? 'b' : '?');
          sleep_forever();
        },
        1024, 3));
    // Both waiters return from sem_wait with 1, the same as after a signal, so the return value
    // does not tell a waiter that its semaphore is gone.
    sem_delete(s);
    mark(sem_count(s) == -1 ? 'f' : '?');
    s = sem_create(0);
    proc_resume(proc_create(
        [] {
          mark(sem_wait(s) == 1 ? 'c' : '?');
          sleep_forever();
        },
        1024, 4));
    // The new count is 2 in full: releasing the waiter does not use up any of it.
    sem_reset(s, 2);
    mark(sem_count(s) == 2 ? 'r' : '?');
    end_all();
  });
  EXPECT_EQ(trace, "abfcr");
}

TEST(Message, TwoForcedSendsLeaveOnlyTheSecond) {
  static std::vector<int16_t> got;
  got.clear();
  run_kernel([] {
    proc_create(
        [] {
          got.push_back(msg_receive());
          got.push_back(proc_table[2].has_msg);
          sleep_forever();
        },
        1024, 2);
    got.push_back(msg_send_force(2, 10));
    got.push_back(msg_send_force(2, 20));
    // has_msg counts the forced sends and reads 2 here, but only the last message is kept. One
    // receive sets it back to 0, so 10 is not delivered later.
    got.push_back(proc_table[2].has_msg);
    proc_resume(2);
    end_all();
  });
  EXPECT_EQ(got, (std::vector<int16_t>{1, 1, 2, 20, 0}));
}

TEST(Message, SendToAFullMailboxIsRefused) {
  static std::vector<int16_t> got;
  got.clear();
  run_kernel([] {
    proc_create([] { sleep_forever(); }, 1024, 2);
    got.push_back(msg_send(2, 5));
    got.push_back(msg_send(2, 6));
    got.push_back(msg_send_quiet(2, 7));
    got.push_back(proc_table[2].msg);
    // msg_clear returns 1 for an empty mailbox and otherwise the message it removed, so a message
    // of value 1 looks the same as none.
    got.push_back(msg_clear());  // own mailbox empty
    msg_send(1, 42);
    got.push_back(msg_clear());
    got.push_back(msg_clear());
    end_all();
  });
  EXPECT_EQ(got, (std::vector<int16_t>{1, -1, -1, 5, 1, 42, 1}));
}

TEST(Message, SendWakesTheReceiverAtOnceQuietSendDoesNot) {
  trace.clear();
  run_kernel([] {
    proc_resume(proc_create(
        [] {
          for (;;) mark(static_cast<char>('0' + msg_receive()));
        },
        1024, 2));
    msg_send(2, 1);
    mark('a');
    // Process 2 becomes ready but process 1 keeps the processor, so 'b' is marked before the tick
    // lets '2' through.
    msg_send_quiet(2, 2);
    mark('b');
    machine_tick();
    mark('c');
    end_all();
  });
  EXPECT_EQ(trace, "1ab2c");
}
}  // namespace
