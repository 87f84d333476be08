// Beeps: the divisor programmed into timer channel 2, the tone's length in
// ticks, port 0x61 left as found, and a beep while the clock is held.
#include "ui/speaker.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_harness.h"
#include "kernel/clock.h"
#include "kernel/proc.h"
#include "platform/headless.h"
#include "platform/ports.h"

namespace {
std::vector<tone_record> tones;
std::vector<int> seen;

TEST(Speaker, BeepProgramsTheDivisorAndLastsItsTicks) {
  tones.clear();
  seen.clear();
  device_harness::run([] {
    port_out(0x61, 0x0C);
    beep(1500, 2);
    seen.push_back(port_in(0x61));
    beep(750, 5);
    error_beep(5);
    beep(20, 1);  // 66550: only the low 16 bits reach the timer
    seen.push_back(port_in(0x61));
    tones = headless_tones();
    proc_kill(1);
  });
  EXPECT_EQ(tones, (std::vector<tone_record>{{887, 2}, {1774, 5}, {887, 5}, {1014, 1}}));
  EXPECT_EQ(seen, (std::vector<int>{0x0C, 0x0C}));
}

// Outside a hold the caller sleeps through its tone and the others run.
TEST(Speaker, BeepSleepsTheCaller) {
  seen.clear();
  device_harness::run([] {
    proc_resume(proc_create(
        [] {
          for (;;) {
            if (headless_tone_on()) seen.push_back(proc_get_state(1));
            proc_sleep(1);
          }
        },
        1024, 2));
    beep(1500, 5);
    proc_kill(2);
    proc_kill(1);
  });
  // Every tick of the tone but the last, which wakes the caller.
  int sleeping = 0;
  for (int s : seen) sleeping += s == PR_SLEEPING;
  EXPECT_GE(sleeping, 4);
}

// While the clock is held (the system setup screen) no sleeper would ever
// wake; the beep waits out its ticks and returns.
int other_runs = 0;
int held_ticks = -1, held_other_runs = -1;

TEST(Speaker, BeepWhileTheClockIsHeldReturns) {
  tones.clear();
  other_runs = 0;
  held_ticks = held_other_runs = -1;
  int status = device_harness::run_for(
      [] {
        proc_resume(proc_create(
            [] {
              for (;;) {
                ++other_runs;
                proc_sleep(1);
              }
            },
            1024, 2));
        clock_defer();
        int before = other_runs;
        uint32_t t0 = tick_count;
        error_beep(5);
        error_beep(2);
        held_ticks = static_cast<int>(tick_count - t0);
        held_other_runs = other_runs - before;  // a held clock lets nobody else run
        clock_undefer();
        tones = headless_tones();
        proc_kill(2);
        proc_kill(1);
      },
      1000);
  ASSERT_EQ(status, 0) << "the beep never returned";
  EXPECT_EQ(tones, (std::vector<tone_record>{{887, 5}, {887, 2}}));
  EXPECT_EQ(held_ticks, 7);
  EXPECT_EQ(held_other_runs, 0);
}
}  // namespace
