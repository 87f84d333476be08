// Kernel figures: the real tick rate against the PC's, idle CPU with every
// process blocked, and the cost of one tick and of one context switch.
//   build/bench/bench_kernel [seconds]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kernel/clock.h"
#include "kernel/kernel.h"
#include "kernel/msg.h"
#include "kernel/proc.h"
#include "platform/machine.h"

namespace {
double now(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

proc_entry_fn entry;
void boot() { kernel_start(entry); }
int run(proc_entry_fn e, tick_source ticks) {
  entry = e;
  machine_config cfg;
  cfg.ticks = ticks;
  return machine_main(cfg, boot);
}

int16_t idle_ticks = 182;
double wall, cpu;
uint32_t ticks_seen;

constexpr int ROUNDS = 1000000;
double tick_ns, switch_ns;

// Gaps in a busy loop under the real timer: each is the time one tick took
// from the process (signal delivery, the trampoline, the kernel's tick).
constexpr int MAX_GAPS = 256;
int64_t gaps[MAX_GAPS];
int gap_count;

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) idle_ticks = static_cast<int16_t>(std::atof(argv[1]) * TICK_HZ);

  run(
      [] {
        proc_sleep(1);  // start on a tick boundary
        uint32_t t0 = tick_count;
        double w0 = now(CLOCK_MONOTONIC), c0 = now(CLOCK_PROCESS_CPUTIME_ID);
        proc_sleep(idle_ticks);
        wall = now(CLOCK_MONOTONIC) - w0;
        cpu = now(CLOCK_PROCESS_CPUTIME_ID) - c0;
        ticks_seen = tick_count - t0;
        proc_kill(1);
      },
      tick_source::real);
  double rate = ticks_seen / wall;
  std::printf("tick rate: %u ticks in %.3f s = %.4f Hz (PC %.4f Hz, off by %+.3f%%)\n", ticks_seen,
              wall, rate, TICK_HZ, (rate / TICK_HZ - 1) * 100);
  std::printf("idle, every process blocked: %.3f s CPU over %.3f s = %.3f%% of one core\n", cpu,
              wall, cpu / wall * 100);

  run(
      [] {
        int64_t end = now_ns() + 3000000000LL, last = now_ns();
        uint32_t ticks_before = tick_count;
        for (int64_t t = last; t < end && gap_count < MAX_GAPS; last = t) {
          const uint32_t seen = tick_count;
          t = now_ns();
          if (seen != ticks_before) {  // a tick came since the last reading
            ticks_before = seen;
            gaps[gap_count++] = t - last;
          }
        }
        proc_kill(1);
      },
      tick_source::real);
  std::sort(gaps, gaps + gap_count);
  if (gap_count > 0)
    std::printf("one real tick taken from a busy process: median %.1f us over %d ticks\n",
                static_cast<double>(gaps[gap_count / 2]) / 1000, gap_count);

  run(
      [] {
        double t0 = now(CLOCK_MONOTONIC);
        for (int i = 0; i < ROUNDS; ++i) machine_tick();
        tick_ns = (now(CLOCK_MONOTONIC) - t0) / ROUNDS * 1e9;
        proc_kill(1);
      },
      tick_source::manual);
  std::printf("one tick (timer service, clock_tick, no switch): %.1f ns\n", tick_ns);

  run(
      [] {
        proc_resume(proc_create(
            [] {
              for (;;) msg_send(1, static_cast<int16_t>(msg_receive()));
            },
            1024, 2));
        double t0 = now(CLOCK_MONOTONIC);
        for (int i = 0; i < ROUNDS; ++i) {
          msg_send(2, 1);
          msg_receive();
        }
        switch_ns = (now(CLOCK_MONOTONIC) - t0) / (2.0 * ROUNDS) * 1e9;
        proc_kill(2);
        proc_kill(1);
      },
      tick_source::manual);
  std::printf("one context switch (message ping-pong, per switch): %.1f ns\n", switch_ns);
  return 0;
}
