// The controller's background half on the headless machine, for the tests of
// the event operations, the executors and the clock task: process 1 runs what
// the test gives it (instead of the command loop), the clock task and the two
// executors run as processes 2 to 4 as at start-up, the tables hold what the
// test put in them, and virtual time starts at a chosen wall-clock moment. The
// test looks at the state and the screen between runs of virtual time.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/clock_task.h"
#include "core/controller_reset.h"
#include "core/event_tables.h"
#include "core/executor.h"
#include "core/records.h"
#include "core/state.h"
#include "kernel/clock.h"
#include "kernel/kernel.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/rtc.h"
#include "screens/status.h"
#include "support/test_support.h"

namespace dispatch_fixture {

// Wall-clock seconds since 1970 of "YYYY-MM-DD HH:MM:SS".
inline int64_t wall(const char* moment) {
  int64_t w = 0;
  EXPECT_TRUE(rtc_parse_moment(moment, &w)) << moment;
  return w;
}
// The stored form of that moment: an event's date, a calendar time.
inline int32_t calendar(const char* moment) { return static_cast<int32_t>(wall(moment) + 18000); }

constexpr int32_t hms(int h, int m, int s) { return (h * 60 + m) * 60 + s; }

enum weekday : int16_t { SUN, MON, TUE, WED, THU, FRI, SAT };

// An event tuned to satellite sat, transponder chan, frequency freq; the
// other tuning letters as an editor stores them.
inline event tuned(int16_t sat, int16_t chan, const char* freq) {
  event e{};
  e.sat = sat;
  e.chan = chan;
  e.split = 'U';
  e.rcvr = 2;
  e.band = 'K';
  field_store(e.freq, freq);
  e.ifbw = 'N';
  e.vpol = 'I';
  e.apol = 'H';
  e.afil = 'M';
  e.asub = 6800;
  return e;
}

inline event weekly(int16_t day, int32_t tod, int16_t sat = 1, const char* freq = "3720") {
  event e = tuned(sat, 5, freq);
  e.day = day;
  e.tod = tod;
  return e;
}

inline event one_time(const char* moment, int16_t sat = 1, const char* freq = "3720") {
  event e = tuned(sat, 7, freq);
  e.date = calendar(moment);
  e.day = 7;
  return e;
}

inline void set_schedule(int16_t system, const std::vector<event>& events) {
  for (size_t i = 0; i < events.size(); ++i) event_table[system][i + 1] = events[i];
  event_count[system] = static_cast<int16_t>(events.size());
}

// The satellite of the current tuning: the mark of the event last carried out.
inline int16_t current_sat(int16_t system) { return event_table[system][0].sat; }

// The satellites of the schedule, in table order: each test event carries
// its own satellite number as its name.
inline std::vector<int16_t> sats(int16_t system) {
  std::vector<int16_t> v;
  for (int16_t i = 1; i <= event_count[system]; ++i) v.push_back(event_table[system][i].sat);
  return v;
}

struct layout {
  bool clock = true;      // process 2
  bool executors = true;  // processes 3 and 4
};

inline layout booted_layout;
inline std::function<void()> process_one_body;

// The status frame, steps 14 and 15 of the start-up, then the test's own work
// in place of the command loop.
inline void process_one() {
  draw_status_frame();
  system_sem[1] = sem_create(1);
  system_sem[2] = sem_create(1);
  file_sem = sem_create(1);
  if (booted_layout.clock) proc_resume(proc_create(clock_task, 1024, 2));
  if (booted_layout.executors) {
    proc_resume(proc_create(executor_one, 1024, 3));
    proc_resume(proc_create(executor_two, 1024, 4));
  }
  if (process_one_body) process_one_body();
  for (;;) proc_sleep(30000);
}

inline void boot() { kernel_start(process_one); }

class machine_test : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "EST5", 1);  // as the start-up does
    tzset();
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    for (int s = 1; s < SAT_SLOTS; ++s)
      std::snprintf(satdat[s].name, sizeof satdat[s].name, "SAT%d", s);
  }

  void TearDown() override {
    machine_stop();
    controller_reset();
    process_one_body = nullptr;
  }

  // Boots with the virtual clock at moment and runs until every process
  // waits for time to pass: the clock task has made its first pass.
  void start(const char* moment, layout l = {}, std::function<void()> body = {}) {
    start_wall = wall(moment);
    booted_layout = l;
    process_one_body = std::move(body);
    machine_config cfg;
    cfg.start_wall = start_wall;
    machine_start(cfg, boot);
    ASSERT_TRUE(machine_running());
  }

  bool run(uint32_t ticks) { return machine_run_ticks(ticks); }
  bool passes(uint32_t n) { return run(n * CLOCK_PASS_TICKS); }
  // Runs until the platform clock shows moment (the tick on which it does).
  void run_until(const char* moment) {
    const int64_t seconds = wall(moment) - start_wall;
    const uint64_t tick = static_cast<uint64_t>((seconds * 1000000000 + TICK_NS - 1) / TICK_NS);
    if (tick > machine_ticks()) run(static_cast<uint32_t>(tick - machine_ticks()));
  }
  // Runs until the clock task's first pass at or after moment has been made.
  void run_past(const char* moment) {
    run_until(moment);
    const uint64_t t = machine_ticks();
    if (t % CLOCK_PASS_TICKS != 0)
      run(static_cast<uint32_t>(CLOCK_PASS_TICKS - t % CLOCK_PASS_TICKS));
  }

  static std::string at(int row, int col, int n) {
    return headless_row_text(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(n));
  }

  // The saver writes the event files here.
  test_support::scratch_dir work{"dispatch_test", test_support::scratch_dir::cd::enter};
  std::string dir = work.path().string();
  int64_t start_wall = 0;
};

}  // namespace dispatch_fixture
