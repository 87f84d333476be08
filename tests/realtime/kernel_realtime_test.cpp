// The kernel under the real interval timer: preemption arrives between any
// two instructions, so these runs take seconds of wall time.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/clock.h"
#include "kernel/msg.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "kernel_harness.h"
#include "platform/keyboard.h"

namespace {
using harness::run_kernel;

volatile bool stop = false;

// Stops the workers, lets them reach their rest (so that nothing they
// allocated is left behind), then kills every other process and the caller.
void end_all() {
  stop = true;
  proc_sleep(3);
  for (int16_t p = PROC_SLOTS - 1; p >= 1; --p)
    if (p != proc_current() && proc_table[p].stack_base != nullptr) proc_kill(p);
  proc_kill(proc_current());
}

double seconds(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// About one second of ticks.
constexpr int16_t SECOND = 18;

volatile uint64_t count[2];
volatile uint64_t turns;  // times a process saw that the other one had run

void counting_worker(int me) {
  uint64_t other_seen = 0;
  while (!stop) {
    count[me] = count[me] + 1;
    if (count[1 - me] != other_seen) {
      other_seen = count[1 - me];
      turns = turns + 1;
    }
  }
  for (;;) proc_sleep(1000);
}

TEST(RealTicks, TwoBusyProcessesBothAdvanceWithinASecond) {
  count[0] = 0;
  count[1] = 0;
  turns = 0;
  stop = false;
  int status = run_kernel(
      [] {
        proc_resume(proc_create([] { counting_worker(0); }, 1024, 2));
        proc_resume(proc_create([] { counting_worker(1); }, 1024, 3));
        proc_sleep(SECOND);
        end_all();
      },
      tick_source::real);
  EXPECT_EQ(status, 0);
  EXPECT_GT(count[0], 0u);
  EXPECT_GT(count[1], 0u);
  // One tick per quantum: the two handed the processor back and forth many
  // times in the second, not once.
  EXPECT_GT(turns, 8u);
}

TEST(RealTicks, NullProcessHaltsWhenEveryProcessIsBlocked) {
  static double wall, cpu;
  int status = run_kernel(
      [] {
        double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        proc_sleep(2 * SECOND);
        wall = seconds(CLOCK_MONOTONIC) - w0;
        cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        proc_kill(1);
      },
      tick_source::real);
  EXPECT_EQ(status, 0);
  EXPECT_GT(wall, 1.8);
  EXPECT_LT(cpu / wall, 0.02) << "cpu " << cpu << " s over " << wall << " s";
}

// Keys typed ahead while their reader sleeps do not keep the null process
// from halting: it waits for the next tick instead of spinning, and the
// sleeper wakes on time.
TEST(RealTicks, KeysWaitingInTheBufferLetTheProcessorHalt) {
  static double wall, cpu;
  int status = run_kernel(
      [] {
        for (char c : std::string("typed ahead")) kbd_push(kbd_char(static_cast<uint8_t>(c)));
        double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        proc_sleep(SECOND);
        wall = seconds(CLOCK_MONOTONIC) - w0;
        cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        proc_kill(1);
      },
      tick_source::real);
  EXPECT_EQ(status, 0);
  EXPECT_LT(wall, 1.5);
  EXPECT_LT(cpu / wall, 0.05) << "cpu " << cpu << " s over " << wall << " s";
}

// Host library code is never switched away in the middle: two processes that
// hammer the allocator, formatted output and strings under real preemption
// neither deadlock nor corrupt each other's data.
volatile uint64_t rounds[2];
volatile int corrupt;

void library_worker(int me) {
  unsigned seed = 12345u + static_cast<unsigned>(me);
  while (!stop) {
    size_t n = 1 + rand_r(&seed) % 4000;
    auto* p = static_cast<unsigned char*>(std::malloc(n));
    std::memset(p, me + 1, n);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d:%zu:%s", me, n, "pattern");
    std::string s(buf);
    s += std::to_string(n);
    s.append(n % 50, 'x');
    std::string t = s.substr(0, s.find(':'));
    if (t != std::to_string(me)) corrupt = 1;
    for (size_t i = 0; i < n; ++i)
      if (p[i] != me + 1) corrupt = 2;
    std::free(p);
    rounds[me] = rounds[me] + 1;
  }
  for (;;) proc_sleep(1000);
}

TEST(RealTicks, HostLibrariesSurvivePreemption) {
  rounds[0] = 0;
  rounds[1] = 0;
  corrupt = 0;
  stop = false;
  int status = run_kernel(
      [] {
        proc_resume(proc_create([] { library_worker(0); }, 1024, 2));
        proc_resume(proc_create([] { library_worker(1); }, 1024, 3));
        proc_sleep(3 * SECOND);
        end_all();
      },
      tick_source::real);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(corrupt, 0);
  EXPECT_GT(rounds[0], 1000u);
  EXPECT_GT(rounds[1], 1000u);
}

// Messages and semaphores passed around by four processes under real
// preemption for a few seconds: every message arrives once, and a lost
// wake-up would stall the ping-pong before the end.
TEST(RealTicks, MessagesAndSemaphoresLoseNoWakeUp) {
  static int16_t ping, pong, mutex;
  static volatile uint64_t sent, received, pings, pongs, shared, late_pings;
  static volatile int order_broken;
  for (auto* v : {&sent, &received, &pings, &pongs, &shared, &late_pings}) *v = 0;
  order_broken = 0;
  stop = false;
  int status = run_kernel(
      [] {
        ping = sem_create(0);
        pong = sem_create(0);
        mutex = sem_create(1);
        proc_resume(proc_create(
            [] {
              int16_t expect = 1;
              for (;;) {
                int16_t m = msg_receive();
                if (m != expect) order_broken = 1;
                expect = static_cast<int16_t>(expect % 30000 + 1);
                received = received + 1;
              }
            },
            1024, 3));
        // 2 sends numbered messages to 3 (already waiting), retrying while the
        // mailbox is full.
        proc_resume(proc_create(
            [] {
              for (int16_t n = 1; !stop; n = static_cast<int16_t>(n % 30000 + 1)) {
                while (msg_send(3, n) != 1 && !stop) {
                }
                sent = sent + 1;
              }
              for (;;) proc_sleep(1000);
            },
            1024, 2));
        // 4 and 5 play ping-pong on two semaphores and share a counter under a
        // third.
        proc_resume(proc_create(
            [] {
              for (;;) {
                sem_signal(ping);
                sem_wait(pong);
                sem_wait(mutex);
                shared = shared + 1;
                sem_signal(mutex);
                pings = pings + 1;
              }
            },
            1024, 4));
        proc_resume(proc_create(
            [] {
              for (;;) {
                sem_wait(ping);
                sem_wait(mutex);
                shared = shared + 1;
                sem_signal(mutex);
                pongs = pongs + 1;
                sem_signal(pong);
              }
            },
            1024, 5));
        proc_sleep(2 * SECOND);
        uint64_t before = pings;
        proc_sleep(SECOND / 2);
        late_pings = pings - before;
        end_all();
      },
      tick_source::real);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(order_broken, 0);
  EXPECT_GT(sent, 1000u);
  EXPECT_LE(sent - received, 1u);
  EXPECT_GT(late_pings, 100u);
  EXPECT_LE(pongs - pings, 1u);
  // Each side counts its round after the shared counter: at most one
  // round of each is between the two at the stop.
  EXPECT_GE(shared, pings + pongs);
  EXPECT_LE(shared - pings - pongs, 2u);
}
}  // namespace
