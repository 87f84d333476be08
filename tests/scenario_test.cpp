// Whole controller sessions on the headless machine: start-up, events carried
// out, the keys of the status screen, the idle saver, the blanker and the
// time changes, in virtual time.
#include "scenario.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/clock_task.h"
#include "core/config.h"
#include "core/controller_reset.h"
#include "core/event_tables.h"
#include "core/main_task.h"
#include "core/palette.h"
#include "core/state.h"
#include "kernel/clock.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "ui/keys.h"
#include "ui/video.h"

namespace scenario {
namespace {

constexpr const char* TITLE = "Quenforth Lab Controller Version 2.0";
constexpr int32_t NOON = 12 * 3600;
constexpr int16_t TUESDAY = 2;

// A typical working directory: the satellite table, the configuration and
// both event files.
class controller : public session {
 protected:
  void files(const std::vector<event>& one, const std::vector<event>& two = {}) {
    put("sat.dat", sat_file());
    put("downlink.dat", dat_file(default_dat()));
    put("event1.dat", event_file(CURRENT, one));
    put("event2.dat", event_file(CURRENT, two));
  }
  // Record n of a system's event file on disk.
  event on_disk(int system, int n) {
    auto bytes = get(system == 1 ? "event1.dat" : "event2.dat");
    event e{};
    size_t off = 2 + 38 * static_cast<size_t>(n);
    if (bytes.size() >= off + 38) std::memcpy(&e, bytes.data() + off, 38);
    return e;
  }
  int16_t count_on_disk(int system) {
    auto bytes = get(system == 1 ? "event1.dat" : "event2.dat");
    int16_t n = -1;
    if (bytes.size() >= 2) std::memcpy(&n, bytes.data(), 2);
    return n;
  }
  // The satellite name shown on a system's current-status line (record 0
  // starts with satellite 0, the table's "INITIALIZED").
  std::string current_sat(int system) { return at(system == 1 ? 5 : 6, 26, 5); }
  // Rows 11..23 of the event list, the satellite-name column.
  std::string list_sat(int k) { return at(10 + k, 41, 5); }
};

TEST_F(session, WithoutTheSatelliteListTheControllerSaysSoAndEnds) {
  testing::internal::CaptureStderr();
  start("1989-07-04 12:00:00");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(machine_running());
  EXPECT_EQ(machine_exit_status(), 0);
  EXPECT_EQ(err, "No satellite list found; run birdgen.com to create, and restart downlink");
  EXPECT_TRUE(machine_vector_restored_at_exit());
  // downlink.dat came first and was created; nothing was drawn.
  EXPECT_EQ(get("downlink.dat"), dat_file(default_dat()));
  EXPECT_EQ(row(1), std::string(80, ' '));
}

TEST_F(session, FirstStartCreatesItsFilesAndShowsTheStatusScreen) {
  put("sat.dat", sat_file());
  start("1989-07-05 09:30:00");
  ASSERT_TRUE(machine_running());
  EXPECT_EQ(get("downlink.dat"), dat_file(default_dat()));
  EXPECT_EQ(get("event1.dat"), event_file(CURRENT, {}));
  EXPECT_EQ(get("event2.dat"), event_file(CURRENT, {}));
  EXPECT_EQ(setup_needed, 1);

  EXPECT_EQ(at(1, 7, 36), TITLE);
  EXPECT_EQ(at(3, 30, 9), "Wednesday");
  EXPECT_EQ(at(3, 51, 4), "July");
  EXPECT_EQ(at(3, 57, 7), "5, 1989");
  EXPECT_EQ(at(3, 20, 5), "09:30");
  EXPECT_EQ(at(5, 1, 14), "Current Status");
  EXPECT_EQ(at(5, 16, 6), " SYS1 ");
  EXPECT_EQ(at(6, 16, 6), " SYS2 ");
  EXPECT_EQ(static_cast<uint8_t>(at(5, 23, 1)[0]), 175);
  EXPECT_EQ(row(8), std::string(80, '\xCD'));
  EXPECT_EQ(at(25, 58, 8), "Command ");
  EXPECT_EQ(at(25, 1, 15), "Use F9 for Help");
  EXPECT_EQ(at(9, 1, 26), "Event Schedule Is Enabled ");
  EXPECT_EQ(at(9, 72, 1), "0");
}

TEST_F(controller, StartUpReadsTheFilesAndPurgesPastOneTimeEvents) {
  dat_record dat = default_dat();
  std::memcpy(dat.name[0], "ABC   ", 6);
  put("sat.dat", sat_file());
  put("downlink.dat", dat_file(dat));
  put("event1.dat",
      event_file(CURRENT, {weekly(TUESDAY, NOON, 4, 2), one_time("1989-07-01 08:00:00", 5, 3),
                           one_time("1989-07-09 08:00:00", 6, 4)}));
  put("event2.dat", event_file(CURRENT, {}));
  start("1989-07-04 10:00:00");
  EXPECT_EQ(setup_needed, 0);
  EXPECT_EQ(at(5, 16, 6), "ABC   ");
  EXPECT_EQ(at(9, 30, 6), "ABC   ");
  EXPECT_EQ(event_count[1], 2);
  EXPECT_EQ(at(9, 72, 1), "2");
  EXPECT_EQ(list_sat(1), "SAT4 ");
  EXPECT_EQ(list_sat(2), "SAT6 ");
  // The purge marked the file: once the keyboard has been idle it is
  // written with the two events left, so the past one is gone for good.
  run(22 * PASS);
  EXPECT_EQ(count_on_disk(1), 2);
  EXPECT_EQ(on_disk(1, 2).sat, 6);
}

TEST_F(controller, WeeklyEventIsCarriedOutAndOnlyRecordZeroIsSaved) {
  files({weekly(TUESDAY, NOON, 3, 5), weekly(5, NOON, 7, 1)});
  auto before = get("event1.dat");
  start("1989-07-04 11:59:50");
  EXPECT_EQ(current_sat(1), "INITI");
  run_seconds(12);
  EXPECT_EQ(current_sat(1), "SAT3 ");
  EXPECT_EQ(at(5, 40, 2), "05");
  EXPECT_EQ(at(5, 46, 10), "[3705 MHz]");
  EXPECT_EQ(event_count[1], 2);  // a weekly event stays
  EXPECT_EQ(event_table[1][0].sat, 3);
  run(22 * PASS);
  auto after = get("event1.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(on_disk(1, 0).sat, 3);
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 40, after.end()),
            std::vector<uint8_t>(before.begin() + 40, before.end()));
}

TEST_F(controller, OneTimeEventIsCarriedOutAndLeavesTheSchedule) {
  files({}, {weekly(1, NOON, 9, 9), one_time("1989-07-04 12:00:00", 8, 6),
             one_time("1989-07-06 12:00:00", 9, 7)});
  start("1989-07-04 11:59:55");
  press_ext(EXT_SHIFT_F2);
  EXPECT_EQ(at(9, 72, 1), "3");
  run_seconds(8);
  EXPECT_EQ(current_sat(2), "SAT8 ");
  EXPECT_EQ(event_count[2], 2);
  EXPECT_EQ(at(9, 72, 1), "2");
  EXPECT_EQ(list_sat(2), "SAT9 ");  // the later one moved up
  run(22 * PASS);
  EXPECT_EQ(count_on_disk(2), 2);
  EXPECT_EQ(get("event2.dat").size(), 2u + 38 * 3);
  EXPECT_EQ(on_disk(2, 0).sat, 8);
}

TEST_F(controller, BypassSkipsOneOccurrenceAndTheNextIsCarriedOut) {
  files({weekly(TUESDAY, NOON, 3, 5)});
  start("1989-07-04 11:58:00");
  for (int i = 0; i < 6; ++i) press_ext(EXT_UP);  // event 1 highlighted
  ASSERT_EQ(list_first[1], -5);
  press_ext(EXT_F5);
  EXPECT_EQ(at(17, 77, 1), "*");
  EXPECT_EQ(event_table[1][1].flags, EV_BYPASS);
  run_seconds(150);
  EXPECT_EQ(current_sat(1), "INITI");
  EXPECT_EQ(event_table[1][1].flags, 0);
  EXPECT_EQ(at(17, 77, 1), " ");
  // A week later.
  run_seconds(7 * 86400 - 20);
  EXPECT_EQ(current_sat(1), "SAT3 ");
}

TEST_F(controller, F5OnAOneTimeEventOnlyBeeps) {
  files({one_time("1989-07-09 08:00:00", 5, 3)});
  start("1989-07-04 11:58:00");
  for (int i = 0; i < 6; ++i) press_ext(EXT_UP);
  int tones = static_cast<int>(headless_tones().size());
  press_ext(EXT_F5);
  auto log = headless_tones();
  ASSERT_EQ(static_cast<int>(log.size()), tones + 1);
  EXPECT_EQ(log.back(), (tone_record{static_cast<uint16_t>(1331000 / 750), 5}));
  EXPECT_EQ(event_table[1][1].flags, 0);
  EXPECT_EQ(events_dirty[1], 0);
}

TEST_F(controller, F10DisablesTheShownSystemOnly) {
  files({weekly(TUESDAY, NOON, 3, 5)}, {weekly(TUESDAY, NOON, 4, 6)});
  start("1989-07-04 11:59:50");
  press_ext(EXT_F10);
  EXPECT_EQ(at(9, 1, 26), "Event Schedule Is Disabled");
  EXPECT_EQ(sched_enabled[1], 0);
  EXPECT_EQ(sched_enabled[2], 1);
  run_seconds(15);
  EXPECT_EQ(current_sat(1), "INITI");
  EXPECT_EQ(current_sat(2), "SAT4 ");
  EXPECT_TRUE(machine_running());
  EXPECT_EQ(sem_count(system_sem[1]), 1);  // the passed occurrence held nothing
}

TEST_F(controller, OfTwoEventsAtOneMomentTheLaterIndexWins) {
  files({one_time("1989-07-04 12:00:00", 3, 1), one_time("1989-07-04 12:00:00", 4, 2)});
  start("1989-07-04 11:59:50");
  run_seconds(30);
  EXPECT_EQ(current_sat(1), "SAT4 ");
  // The other one's moment passed before the next search; it stays.
  ASSERT_EQ(event_count[1], 1);
  EXPECT_EQ(event_table[1][1].sat, 3);
  EXPECT_EQ(due_time[1], DUE_NONE);
}

TEST_F(controller, TheSaverWaitsForMoreThanTwentyQuietPasses) {
  files({weekly(TUESDAY, NOON, 3, 5)});
  start("1989-07-04 08:00:00");
  for (int i = 0; i < 6; ++i) press_ext(EXT_UP);
  press_ext(EXT_F5);
  run(19 * PASS);
  EXPECT_EQ(on_disk(1, 1).flags, 0);
  // A key at pass 20 starts the count again.
  key('x');
  run(20 * PASS);
  EXPECT_EQ(on_disk(1, 1).flags, 0);
  run(2 * PASS);
  EXPECT_EQ(on_disk(1, 1).flags, EV_BYPASS);
  EXPECT_EQ(events_dirty[1], 0);
  EXPECT_EQ(at(25, 1, 15), "Use F9 for Help");
}

TEST_F(controller, AltEOneWritesTheEventFileAtOnce) {
  files({weekly(TUESDAY, NOON, 3, 5)});
  start("1989-07-04 08:00:00");
  for (int i = 0; i < 6; ++i) press_ext(EXT_UP);
  press_ext(EXT_F5);
  ext(EXT_ALT_E);
  press('1');
  EXPECT_EQ(on_disk(1, 1).flags, EV_BYPASS);
  // Alt-E 2 writes event2.dat even though nothing changed.
  std::filesystem::remove(dir + "/event2.dat");
  ext(EXT_ALT_E);
  press('2');
  EXPECT_EQ(get("event2.dat"), event_file(CURRENT, {}));
}

TEST_F(controller, ListKeysMoveTheFirstRowAsTheTableSays) {
  std::vector<event> thirty;
  for (int i = 0; i < 30; ++i)
    thirty.push_back(weekly(static_cast<int16_t>(i % 7), 3600 * (i / 7), 1, 1));
  files(thirty);
  start("1989-07-04 08:00:00");
  const struct {
    uint8_t key;
    int16_t first;
  } steps[] = {{EXT_PGDN, 14}, {EXT_PGDN, 30}, {EXT_PGUP, 17}, {EXT_HOME, 1},
               {EXT_END, 18},  {EXT_DOWN, 19}, {EXT_DOWN, 20}, {EXT_DOWN, 21},
               {EXT_DOWN, 22}, {EXT_DOWN, 23}, {EXT_DOWN, 24}, {EXT_DOWN, 24}};
  for (const auto& s : steps) {
    press_ext(s.key);
    EXPECT_EQ(list_first[1], s.first) << "after key " << int(s.key);
  }
  for (int i = 0; i < 40; ++i) press_ext(EXT_UP);
  EXPECT_EQ(list_first[1], -5);
}

TEST_F(controller, EndWithFiveEventsLeavesNoEventHighlighted) {
  std::vector<event> five;
  for (int i = 0; i < 5; ++i) five.push_back(weekly(1, 3600 * i, static_cast<int16_t>(i + 1), 1));
  files(five);
  start("1989-07-04 08:00:00");
  press_ext(EXT_END);
  EXPECT_EQ(list_first[1], -7);
  for (int k = 9; k <= 13; ++k) EXPECT_EQ(list_sat(k).substr(0, 3), "SAT") << k;
  EXPECT_EQ(row(17), std::string(80, ' '));
}

TEST_F(controller, ScreenBlanksOnThe301stPassAndAKeyWakesItAndActs) {
  files({});
  start("1989-07-04 08:00:00");
  run(300 * PASS - PASS / 2);
  EXPECT_TRUE(headless_display_on());
  run(2 * PASS);
  EXPECT_FALSE(headless_display_on());
  EXPECT_EQ(idle_count, 301);
  press_ext(EXT_F10);
  EXPECT_TRUE(headless_display_on());
  EXPECT_EQ(sched_enabled[1], 0);
}

TEST_F(controller, BlankerCanBeSwitchedOff) {
  setenv("BLANKER", "false", 1);
  files({});
  start("1989-07-04 08:00:00");
  unsetenv("BLANKER");
  run(320 * PASS);
  EXPECT_TRUE(headless_display_on());
  EXPECT_EQ(blanker_enabled, 0);
}

TEST_F(controller, DateLineTurnsAtMidnight) {
  files({});
  start("1989-07-04 23:59:50");
  EXPECT_EQ(at(3, 30, 7), "Tuesday");
  run_seconds(15);
  EXPECT_EQ(at(3, 20, 5), "00:00");
  EXPECT_EQ(at(3, 30, 9), "Wednesday");
  EXPECT_EQ(at(3, 57, 1), "5");
}

struct time_change_case {
  int16_t kind;
  int16_t dst_before;
  const char* clock_after;  // row 3, columns 20..24
  int16_t dst_after;
};

class time_change : public controller, public testing::WithParamInterface<time_change_case> {};

TEST_P(time_change, TakesEffectAtItsMoment) {
  const auto& c = GetParam();
  dat_record dat = default_dat();
  dat.shift_at = calendar("1989-07-08 02:00:00");
  dat.shift_kind = c.kind;
  dat.dst_active = c.dst_before;
  put("sat.dat", sat_file());
  put("downlink.dat", dat_file(dat));
  // Sunday 00:30, Saturday 23:00 and 23:30.
  put("event1.dat", event_file(CURRENT, {weekly(0, 1800, 3, 1), weekly(6, 23 * 3600, 2, 1),
                                         weekly(6, 23 * 3600 + 1800, 1, 1)}));
  put("event2.dat", event_file(CURRENT, {}));
  start(c.dst_before ? "1989-07-08 00:59:50" : "1989-07-08 01:59:50");
  run_seconds(15);
  EXPECT_EQ(at(3, 20, 5), c.clock_after);
  EXPECT_EQ(dst_active, c.dst_after);
  EXPECT_EQ(shift_kind, 0);
  run(25 * PASS);
  auto saved = get("downlink.dat");
  ASSERT_EQ(saved.size(), DAT_BYTES);
  dat_record d;
  std::memcpy(&d, saved.data(), DAT_BYTES);
  EXPECT_EQ(d.shift_kind, 0);
  EXPECT_EQ(d.dst_active, c.dst_after);
  std::vector<std::pair<int16_t, int32_t>> times;
  for (int i = 1; i <= event_count[1]; ++i)
    times.push_back({int16_t{event_table[1][i].day}, int32_t{event_table[1][i].tod}});
  using v = std::vector<std::pair<int16_t, int32_t>>;
  if (c.kind == 3) {
    // 23:30 becomes Sunday 00:30; 23:00 becomes 24:00 of Saturday.
    EXPECT_EQ(times, (v{{0, 1800}, {0, 5400}, {6, 86400}}));
  } else if (c.kind == 4) {
    // Sunday 00:30 becomes Saturday 23:30.
    EXPECT_EQ(times, (v{{6, 22 * 3600}, {6, 22 * 3600 + 1800}, {6, 23 * 3600 + 1800}}));
  } else {
    EXPECT_EQ(times, (v{{0, 1800}, {6, 23 * 3600}, {6, 23 * 3600 + 1800}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, time_change,
                         testing::Values(time_change_case{1, 0, "03:00", 1},
                                         time_change_case{2, 1, "01:00", 0},
                                         time_change_case{3, 0, "02:00", 0},
                                         time_change_case{4, 0, "02:00", 0}));

TEST_F(controller, AltXEndsWithStatusZeroWithoutSaving) {
  files({weekly(TUESDAY, NOON, 3, 5)});
  auto before = get("event1.dat");
  start("1989-07-04 08:00:00");
  for (int i = 0; i < 6; ++i) press_ext(EXT_UP);
  press_ext(EXT_F5);
  press_ext(EXT_ALT_X);
  EXPECT_FALSE(machine_running());
  EXPECT_EQ(machine_exit_status(), 0);
  EXPECT_TRUE(machine_vector_restored_at_exit());
  EXPECT_EQ(get("event1.dat"), before);  // the change waiting for the saver is lost
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
}

TEST_F(controller, DelRemovesTheHighlightedEventOnlyAfterY) {
  files({weekly(1, 3600, 3, 1), weekly(1, 7200, 4, 1), weekly(1, 10800, 5, 1)});
  start("1989-07-04 08:00:00");
  for (int i = 0; i < 5; ++i) press_ext(EXT_UP);  // list_first -4: event 2 highlighted
  ext(EXT_DEL);
  run(PASS);
  EXPECT_EQ(at(25, 1, 23), "Are You SURE ?? ( Y/N )");
  press('n');
  EXPECT_EQ(event_count[1], 3);
  EXPECT_EQ(at(25, 1, 15), "Use F9 for Help");
  ext(EXT_DEL);
  press('Y');
  ASSERT_EQ(event_count[1], 2);
  EXPECT_EQ(event_table[1][1].sat, 3);
  EXPECT_EQ(event_table[1][2].sat, 5);
  EXPECT_EQ(at(17, 41, 4), "SAT5");
  EXPECT_EQ(at(9, 72, 1), "2");
}

// After Alt-E the keyboard process waits in read_key for the second key; the
// clock and the executors go on meanwhile.
TEST_F(controller, DueEventIsCarriedOutWhileAKeyIsAwaited) {
  files({one_time("1989-07-04 12:00:00", 6, 2)});
  start("1989-07-04 11:59:50");
  press_ext(EXT_ALT_E);
  run_seconds(15);
  EXPECT_EQ(current_sat(1), "SAT6 ");
  EXPECT_EQ(at(3, 20, 5), "12:00");
  press('1');  // the wait ends with the key: event1.dat written at once
  EXPECT_EQ(count_on_disk(1), 0);
}

TEST_F(controller, UnknownExtendedKeyBeeps) {
  files({});
  start("1989-07-04 08:00:00");
  size_t tones = headless_tones().size();
  press_ext(EXT_F3);
  auto log = headless_tones();
  ASSERT_EQ(log.size(), tones + 1);
  EXPECT_EQ(log.back(), (tone_record{1331000 / 1500, 5}));
}

// --- Mended faults ---

// A start-up write that cannot be kept stops the controller before the
// operator types anything.
TEST_F(session, StartUpStopsWhenItsFilesCannotBeWritten) {
  ASSERT_EQ(chdir("/proc/self"), 0);  // no file can be created here, not even by root
  testing::internal::CaptureStderr();
  start("1989-07-04 08:00:00");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(machine_running());
  EXPECT_EQ(machine_exit_status(), 1);
  EXPECT_NE(err.find("downlink.dat"), std::string::npos) << err;
  EXPECT_TRUE(machine_vector_restored_at_exit());
  EXPECT_EQ(row(1), std::string(80, ' '));
}

// Writes fail past a file-size limit; the old file stays whole.
struct file_size_limit {
  rlimit old{};
  explicit file_size_limit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit r = old;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~file_size_limit() {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
  }
};

TEST_F(controller, StartUpStopsWhenAnEventFileCannotBeCreated) {
  put("sat.dat", sat_file());
  put("downlink.dat", dat_file(default_dat()));
  testing::internal::CaptureStderr();
  {
    file_size_limit limit(30);  // below the 40 bytes of an empty event file
    start("1989-07-04 08:00:00");
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(machine_exit_status(), 1);
  // The limit cuts the captured message too.
  EXPECT_EQ(err.rfind("downlink: cannot write event1", 0), 0u) << err;
  EXPECT_FALSE(exists("event1.dat"));
  EXPECT_EQ(row(1), std::string(80, ' '));
}

TEST_F(controller, FailedAltEWriteBeeps) {
  files({weekly(TUESDAY, NOON, 3, 5)});
  auto before = get("event1.dat");
  start("1989-07-04 08:00:00");
  size_t tones = headless_tones().size();
  {
    file_size_limit limit(30);
    ext(EXT_ALT_E);
    press('1');
  }
  auto log = headless_tones();
  ASSERT_EQ(log.size(), tones + 1);
  EXPECT_EQ(log.back(), (tone_record{1331000 / 1500, 5}));
  EXPECT_EQ(get("event1.dat"), before);
  EXPECT_TRUE(machine_running());
}

// The saver clears a file's marks before it writes it, so a change marked by
// another process while the write is under way (here: while it waits for
// file_sem) is still pending afterwards and saved.
namespace held {
volatile bool hold = false;
volatile int16_t marks_during_write = -1;
void interferer() {
  for (;;) {
    proc_sleep(1);
    if (!hold || file_sem < 0) continue;
    hold = false;
    sem_wait(file_sem);
    while (sem_count(file_sem) >= 0) proc_sleep(1);  // until the saver waits for it
    marks_during_write = events_dirty[1];
    event_table[1][2].flags = EV_BYPASS;  // a change of another process
    events_dirty[1] = 1;
    ++save_pending;
    sem_signal(file_sem);
  }
}
void with_interferer() {
  proc_resume(proc_create(interferer, 1024, 5));
  main_task();
}
}  // namespace held

TEST_F(controller, ChangeMarkedDuringAWriteIsStillSaved) {
  files({weekly(TUESDAY, NOON, 3, 5), weekly(TUESDAY, NOON + 60, 4, 5)});
  held::hold = false;
  held::marks_during_write = -1;
  start("1989-07-04 08:00:00", 3, held::with_interferer);
  for (int i = 0; i < 6; ++i) press_ext(EXT_UP);
  press_ext(EXT_F5);
  run(18 * PASS);
  held::hold = true;  // file_sem is taken just before the saver starts
  run(10 * PASS);
  EXPECT_EQ(held::marks_during_write, 0);
  EXPECT_EQ(on_disk(1, 1).flags, EV_BYPASS);
  EXPECT_EQ(on_disk(1, 2).flags, EV_BYPASS);
  EXPECT_EQ(events_dirty[1], 0);
  EXPECT_EQ(save_pending, 0);
}

// A list redraw requested while a page covers the screen waits for the page
// to close, and the cursor stays where the page has it.
TEST_F(controller, ListRedrawWaitsWhileAPageIsOpen) {
  dat_record dat = default_dat();
  dat.shift_at = calendar("1989-07-08 02:00:00");
  dat.shift_kind = 3;
  put("sat.dat", sat_file());
  put("downlink.dat", dat_file(dat));
  put("event1.dat", event_file(CURRENT, {weekly(6, 1800, 1, 1)}));
  put("event2.dat", event_file(CURRENT, {}));
  start("1989-07-08 01:59:00");
  press_ext(EXT_F8);
  ASSERT_EQ(overlay_active, 1);
  int r0, c0;
  headless_cursor(&r0, &c0);
  run_seconds(90);  // the time change asks for a list redraw
  EXPECT_EQ(list_refresh, 1);
  int r1, c1;
  headless_cursor(&r1, &c1);
  EXPECT_EQ(r1, r0);
  EXPECT_EQ(c1, c0);
  EXPECT_EQ(at(1, 30, 14), "Satellite List");
  press(' ');  // closes the page
  run(2 * PASS);
  EXPECT_EQ(list_refresh, 0);
  int r2, c2;
  headless_cursor(&r2, &c2);
  EXPECT_EQ(r2, 25);
  EXPECT_EQ(c2, 68);
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// The display mode at start chooses the video method and the palette.
struct display_case {
  int mode;
  const char* nosnow;  // nullptr: unset
  int16_t method;
  int16_t mode_after;
  uint8_t message;  // the attribute of the message line's text
};

class display_choice : public session, public testing::WithParamInterface<display_case> {};

TEST_P(display_choice, FollowsTheModeAndNosnow) {
  const auto& c = GetParam();
  if (c.nosnow)
    setenv("NOSNOW", c.nosnow, 1);
  else
    unsetenv("NOSNOW");
  put("sat.dat", sat_file());
  put("downlink.dat", dat_file(default_dat()));
  put("event1.dat", event_file(CURRENT, {}));
  put("event2.dat", event_file(CURRENT, {}));
  start("1989-07-04 08:00:00", c.mode);
  unsetenv("NOSNOW");
  EXPECT_EQ(video_method, c.method);
  EXPECT_EQ(headless_video_mode(), c.mode_after);
  EXPECT_EQ(at(1, 7, 36), TITLE);  // drawn in the memory that mode shows
  EXPECT_EQ(mono_palette, c.mode == 3 ? 0 : 1);
  EXPECT_EQ(attr(25, 1), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, display_choice,
    testing::Values(display_case{3, nullptr, 1, 3, 0x0E}, display_case{3, "true", 0, 3, 0x0E},
                    display_case{3, "TRUE", 0, 3, 0x0E}, display_case{3, "yes", 1, 3, 0x0E},
                    display_case{7, "TRUE", 2, 7, 0x0F}, display_case{2, nullptr, 1, 2, 0x0F},
                    display_case{0, nullptr, 1, 2, 0x0F}));

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// Hours of random keys at random moments over a busy schedule: the
// controller stays up, its tables stay consistent, nothing is left locked,
// and what it saved reads back as the tables it holds.
TEST_F(controller, SurvivesHoursOfRandomKeys) {
  std::vector<event> one, two;
  for (int i = 0; i < 20; ++i) {
    one.push_back(weekly(TUESDAY, 8 * 3600 + 300 * i, static_cast<int16_t>(1 + i % 40), 1));
    two.push_back(one_time(i % 2 ? "1989-07-04 09:00:00" : "1989-07-04 10:30:00",
                           static_cast<int16_t>(1 + (i * 7) % 40), 2));
  }
  files(one, two);
  start("1989-07-04 08:00:00");
  const uint8_t keys[] = {EXT_F5,      EXT_F6,      EXT_F10,  EXT_HOME,  EXT_UP,       EXT_PGUP,
                          EXT_END,     EXT_DOWN,    EXT_PGDN, EXT_DEL,   EXT_SHIFT_F1, EXT_SHIFT_F2,
                          EXT_CTRL_F1, EXT_CTRL_F2, EXT_F8,   EXT_ALT_E, EXT_F1,       EXT_INS};
  const char plain[] = "yYnN12 x\r\x1b";
  unsigned seed = 20261222;
  for (int round = 0; round < 3000 && machine_running(); ++round) {
    unsigned r = rand_r(&seed);
    if (r % 3 == 0)
      key(static_cast<uint8_t>(plain[r / 3 % (sizeof plain - 1)]));
    else
      ext(keys[r / 3 % (sizeof keys)]);
    run(1 + rand_r(&seed) % 80);
    for (int s = 1; s <= 2; ++s) {
      ASSERT_GE(event_count[s], 0);
      ASSERT_LE(event_count[s], 20);
      ASSERT_GE(list_first[s], -7 - 13);
    }
  }
  ASSERT_TRUE(machine_running());
  // Quiet: every semaphore back, and the saver catches up.
  key(KEY_ESC);
  run(40 * PASS);
  EXPECT_EQ(sem_count(system_sem[1]), 1);
  EXPECT_EQ(sem_count(system_sem[2]), 1);
  EXPECT_EQ(sem_count(file_sem), 1);
  EXPECT_EQ(save_pending, 0);
  for (int s = 1; s <= 2; ++s) {
    EXPECT_EQ(count_on_disk(s), event_count[s]) << s;
    for (int i = 0; i <= event_count[s]; ++i) {
      const event saved = on_disk(s, i);
      EXPECT_EQ(std::memcmp(&event_table[s][i], &saved, sizeof(event)), 0) << s << " " << i;
    }
  }
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// Data files full of noise: the controller starts, shows what it read, runs
// its passes and carries out whatever comes due, without reading or writing
// past any table.
TEST_F(controller, StartsAndRunsOnDamagedFiles) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    unsigned r = seed;
    auto noise = [&](size_t n) {
      std::vector<uint8_t> b(n);
      for (auto& x : b) x = static_cast<uint8_t>(rand_r(&r));
      return b;
    };
    put("sat.dat", noise(rand_r(&r) % 70000));
    put("downlink.dat", noise(rand_r(&r) % 40));
    auto events = noise(2 + 38 * (rand_r(&r) % 140));
    if (seed % 2)
      events[1] = static_cast<uint8_t>(events[1] & 0x7F);  // a count that is not negative
    put("event1.dat", events);
    put("event2.dat", noise(rand_r(&r) % 400));
    start("1989-07-04 08:00:00");
    ASSERT_TRUE(machine_running()) << seed;
    run(30 * PASS);
    press_ext(EXT_PGDN);
    press_ext(EXT_SHIFT_F2);
    press_ext(EXT_END);
    press_ext(EXT_F8);
    press(' ');
    EXPECT_TRUE(machine_running()) << seed;
    for (int s = 1; s <= 2; ++s) {
      EXPECT_GE(event_count[s], 0) << seed;
      EXPECT_LE(event_count[s], MAX_EVENTS) << seed;
    }
    EXPECT_EQ(at(1, 7, 36), TITLE) << seed;
    machine_stop();
    controller_reset();
  }
}

}  // namespace
}  // namespace scenario
