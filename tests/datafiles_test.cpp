// The event files and sat.dat: their bytes, reading damaged files, and writes
// that replace a file whole or fail leaving it whole.
#include "core/datafiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/event_tables.h"
#include "core/palette.h"
#include "core/state.h"
#include "kernel/clock.h"
#include "kernel/sem.h"
#include "kernel_harness.h"
#include "platform/cpu.h"
#include "platform/headless.h"
#include "support/test_support.h"
#include "ui/video.h"

namespace fs = std::filesystem;

namespace {

using test_support::bytes;
using test_support::on_machine;
using test_support::slurp;
using test_support::spill;

void le16(bytes& b, int v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void le32(bytes& b, int64_t v) {
  le16(b, static_cast<int>(v & 0xffff));
  le16(b, static_cast<int>((v >> 16) & 0xffff));
}
void text(bytes& b, const char* s, size_t width) {
  const size_t n = std::strlen(s);
  for (size_t i = 0; i < width; ++i) b.push_back(i < n ? static_cast<unsigned char>(s[i]) : 0);
}

// Record 0 of a system that has read no file.
bytes initial_record() {
  bytes b;
  le32(b, 0);        // date
  le32(b, 0);        // tod
  le16(b, 0);        // day
  le16(b, 0);        // sat
  le16(b, 1);        // chan
  le16(b, 0);        // resv1
  le16(b, 0);        // resv2
  le16(b, 0);        // flags
  b.push_back('F');  // split
  le16(b, 1);        // rcvr
  b.push_back('C');  // band
  text(b, "0000", 8);
  b.push_back('W');  // ifbw
  b.push_back('N');  // vpol
  b.push_back('V');  // apol
  b.push_back('W');  // afil
  le16(b, 0);        // asub
  return b;
}

const bytes& as_bytes_of(const event& e, bytes* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(&e);
  out->assign(p, p + sizeof e);
  return *out;
}

// A schedule record that tells its number: sat = n, asub = 5000 + n.
event numbered(int n) {
  event e{};
  e.day = static_cast<int16_t>(n % 7);
  e.tod = n * 60;
  e.sat = static_cast<int16_t>(n);
  e.chan = 1;
  e.split = 'F';
  e.rcvr = 1;
  e.band = 'C';
  field_store(e.freq, "3720");
  e.asub = static_cast<int16_t>(5000 + n);
  return e;
}

// An event file of count word count and records 0..records-1 numbered.
bytes event_file(int count, int records) {
  bytes b;
  le16(b, count);
  for (int i = 0; i < records; ++i) {
    const event e = numbered(i);
    const auto* p = reinterpret_cast<const unsigned char*>(&e);
    b.insert(b.end(), p, p + sizeof e);
  }
  return b;
}

// Fills a system's whole table with a marker that no file holds.
void mark_table(int16_t system) {
  std::memset(event_table[system], 0x5A, sizeof event_table[system]);
}
bool marked(const event& e) {
  const auto* p = reinterpret_cast<const unsigned char*>(&e);
  for (size_t i = 0; i < sizeof e; ++i)
    if (p[i] != 0x5A) return false;
  return true;
}

class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    event_tables_reset();
    state_reset();
    palette_reset();
    video_method = 1;
  }
  void TearDown() override { event_tables_reset(); }

  static void read_event_file(int16_t system) {
    dos_file* f = dos_open_read(event_file_name(system));
    ASSERT_NE(f, nullptr);
    read_events(system, f);
  }

  test_support::scratch_dir work{"datafiles_test", test_support::scratch_dir::cd::enter};
  fs::path dir = work.path();
};

TEST_F(DataFiles, EmptyTableIsTheCountWordAndRecordZero) {
  on_machine([] {
    EXPECT_EQ(write_events(1), 0);
    EXPECT_EQ(write_events(2), 0);
  });
  bytes want;
  le16(want, 0);
  const bytes record = initial_record();
  want.insert(want.end(), record.begin(), record.end());
  EXPECT_EQ(slurp("event1.dat"), want);
  EXPECT_EQ(slurp("event2.dat"), want);
}

// Every field at its offset, rcvr at 21 included; each event adds 38 bytes.
TEST_F(DataFiles, RecordsLieAtTheirOffsets) {
  event e{};
  e.date = 615574800;
  e.tod = 0;
  e.day = 7;
  e.sat = 17;
  e.chan = 5;
  e.resv1 = 0x1112;
  e.resv2 = 0x2122;
  e.flags = EV_BYPASS;
  e.split = 'U';
  e.rcvr = 0x0302;
  e.band = 'K';
  field_store(e.freq, "11720");
  e.ifbw = 'N';
  e.vpol = 'I';
  e.apol = 'H';
  e.afil = 'M';
  e.asub = 6800;
  event_table[1][1] = e;
  event_count[1] = 1;
  on_machine([] { EXPECT_EQ(write_events(1), 0); });
  const bytes file = slurp("event1.dat");
  ASSERT_EQ(file.size(), 2u + 38 * 2);

  bytes want;
  le32(want, 615574800);
  le32(want, 0);
  le16(want, 7);
  le16(want, 17);
  le16(want, 5);
  le16(want, 0x1112);
  le16(want, 0x2122);
  le16(want, 8);
  want.push_back('U');
  le16(want, 0x0302);
  want.push_back('K');
  text(want, "11720", 8);
  for (char c : {'N', 'I', 'H', 'M'}) want.push_back(static_cast<unsigned char>(c));
  le16(want, 6800);
  EXPECT_EQ(bytes(file.begin() + 40, file.end()), want);
  EXPECT_EQ(file[40 + 21], 0x02);  // rcvr, low byte first
  EXPECT_EQ(file[40 + 22], 0x03);

  event_table[1][2] = numbered(2);
  event_count[1] = 2;
  on_machine([] { EXPECT_EQ(write_events(1), 0); });
  EXPECT_EQ(slurp("event1.dat").size(), 2u + 38 * 3);
}

// A one-time event at 1989-07-04 12:00:00 local time, and a weekly event on
// Wednesdays at 18:30:05, as the controller makes them under TZ=EST5.
TEST_F(DataFiles, CalendarExamples) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "EST5", 1);
  tzset();

  std::tm when{};
  when.tm_year = 1989 - 1900;
  when.tm_mon = 6;
  when.tm_mday = 4;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  const time_t stamp = std::mktime(&when);
  // Seconds from 1970-01-01 00:00:00 to 1989-07-04 12:00:00 are 615556800.
  EXPECT_EQ(stamp, 615556800 + 18000);

  event one_time = numbered(1);
  one_time.date = static_cast<int32_t>(stamp);
  one_time.tod = 0;
  one_time.day = 7;
  event weekly = numbered(2);
  weekly.date = 0;
  weekly.day = 3;
  weekly.tod = (18 * 60 + 30) * 60 + 5;
  event_table[1][1] = one_time;
  event_table[1][2] = weekly;
  event_count[1] = 2;
  on_machine([] { EXPECT_EQ(write_events(1), 0); });

  const bytes file = slurp("event1.dat");
  ASSERT_EQ(file.size(), 2u + 38 * 3);
  bytes date, zero, tod;
  le32(date, 615574800);
  le32(zero, 0);
  le32(tod, 66605);
  EXPECT_EQ(bytes(file.begin() + 40, file.begin() + 44), date);
  EXPECT_EQ(bytes(file.begin() + 78, file.begin() + 82), zero);
  EXPECT_EQ(bytes(file.begin() + 82, file.begin() + 86), tod);
  EXPECT_EQ(file[86], 3);
  EXPECT_EQ(file[87], 0);

  event_tables_reset();
  on_machine([] { read_event_file(1); });
  ASSERT_EQ(event_count[1], 2);
  const time_t back = event_table[1][1].date;
  std::tm local{};
  localtime_r(&back, &local);
  EXPECT_EQ(local.tm_year, 89);
  EXPECT_EQ(local.tm_mon, 6);
  EXPECT_EQ(local.tm_mday, 4);
  EXPECT_EQ(local.tm_hour, 12);
  EXPECT_EQ(local.tm_min, 0);
  EXPECT_EQ(local.tm_sec, 0);
  EXPECT_EQ(event_table[1][2].day, 3);
  EXPECT_EQ(event_table[1][2].tod, 66605);

  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(DataFiles, ReadingBackGivesTheTable) {
  for (int i = 1; i <= 9; ++i) event_table[2][i] = numbered(i);
  event_table[2][0] = numbered(40);
  event_count[2] = 9;
  static event written[EVENT_SLOTS];
  std::memcpy(written, event_table[2], sizeof written);
  on_machine([] { EXPECT_EQ(write_events(2), 0); });
  event_tables_reset();
  on_machine([] { read_event_file(2); });
  EXPECT_EQ(event_count[2], 9);
  EXPECT_EQ(std::memcmp(event_table[2], written, sizeof(event) * 10), 0);
  // The free records after the schedule are not in the file.
  EXPECT_EQ(event_table[2][10].sat, 0);
}

// A count above 127 is read as 127 events, one below 0 as none: never a
// record past the table (the other system's table lies right after it).
TEST_F(DataFiles, CountOutsideTheTableIsCutToIt) {
  struct {
    int count;
    int16_t held;
  } const cases[] = {{0, 0},     {5, 5},       {127, 127}, {128, 127},
                     {200, 127}, {32767, 127}, {-1, 0},    {-32768, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    spill("event1.dat", event_file(c.count, 140));
    mark_table(1);
    mark_table(2);
    on_machine([] { read_event_file(1); });
    EXPECT_EQ(event_count[1], c.held);
    for (int i = 0; i <= c.held; ++i) EXPECT_EQ(event_table[1][i].sat, i) << i;
    for (int i = c.held + 1; i < EVENT_SLOTS; ++i) EXPECT_TRUE(marked(event_table[1][i])) << i;
    for (int i = 0; i < EVENT_SLOTS; ++i) EXPECT_TRUE(marked(event_table[2][i])) << i;
  }
}

// A cut count is also what the next write keeps: the table never writes past
// itself either.
TEST_F(DataFiles, WriteOfAnOverlargeCountStaysInTheTable) {
  for (int i = 0; i < EVENT_SLOTS; ++i) event_table[1][i] = numbered(i);
  event_count[1] = 300;
  on_machine([] { EXPECT_EQ(write_events(1), 0); });
  EXPECT_EQ(slurp("event1.dat"), event_file(127, 128));
}

TEST_F(DataFiles, ShortEventFileIsReadAsFarAsItGoes) {
  bytes file = event_file(5, 3);
  const bytes fourth = event_file(0, 4);
  file.insert(file.end(), fourth.end() - 38, fourth.end() - 19);  // half of record 3
  spill("event1.dat", file);
  mark_table(1);
  on_machine([] { read_event_file(1); });
  EXPECT_EQ(event_count[1], 5);
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(event_table[1][i].sat, i);
  bytes got;
  as_bytes_of(event_table[1][3], &got);
  EXPECT_EQ(bytes(got.begin(), got.begin() + 19), bytes(fourth.end() - 38, fourth.end() - 19));
  EXPECT_EQ(bytes(got.begin() + 19, got.end()), bytes(19, 0x5A));
  EXPECT_TRUE(marked(event_table[1][4]));
  EXPECT_TRUE(marked(event_table[1][5]));

  // Not even a whole count word: nothing changes.
  spill("event1.dat", bytes{3});
  event_tables_reset();
  event_count[1] = 4;
  on_machine([] { read_event_file(1); });
  EXPECT_EQ(event_count[1], 4);
  bytes rec0;
  EXPECT_EQ(as_bytes_of(event_table[1][0], &rec0), initial_record());
}

// write_currents changes the count word and record 0 on disk and no other
// byte, whatever the table holds after them.
TEST_F(DataFiles, WriteCurrentsLeavesTheLaterEventsOnDisk) {
  for (int i = 0; i <= 5; ++i) event_table[1][i] = numbered(i);
  event_count[1] = 5;
  on_machine([] { EXPECT_EQ(write_events(1), 0); });
  const bytes before = slurp("event1.dat");
  ASSERT_EQ(before.size(), 2u + 38 * 6);

  event_table[1][0] = numbered(33);
  for (int i = 1; i <= 5; ++i) event_table[1][i] = numbered(20 + i);
  event_count[1] = 4;
  on_machine([] { EXPECT_EQ(write_currents(1), 0); });
  const bytes after = slurp("event1.dat");
  bytes want;
  le16(want, 4);
  bytes record;
  as_bytes_of(numbered(33), &record);
  want.insert(want.end(), record.begin(), record.end());
  want.insert(want.end(), before.begin() + 40, before.end());
  EXPECT_EQ(after, want);
}

TEST_F(DataFiles, WriteCurrentsOfAShortFileMakesItFortyBytes) {
  spill("event2.dat", bytes{0, 0, 9, 9, 9});
  on_machine([] { EXPECT_EQ(write_currents(2), 0); });
  bytes want;
  le16(want, 0);
  const bytes record = initial_record();
  want.insert(want.end(), record.begin(), record.end());
  EXPECT_EQ(slurp("event2.dat"), want);
}

TEST_F(DataFiles, WriteCurrentsWithoutAFileFailsAndCreatesNone) {
  on_machine([] {
    EXPECT_NE(write_currents(1), 0);
    // The message line still ends the write as always.
    EXPECT_EQ(headless_row_text(25).substr(0, 15), "Use F9 for Help");
  });
  EXPECT_FALSE(fs::exists("event1.dat"));
  EXPECT_TRUE(fs::is_empty("."));
}

// satdat is zero-filled before it is read; of a file too long only the first
// 58753 bytes count.
TEST_F(DataFiles, SatDatOfTheWrongSize) {
  struct {
    size_t size;
  } const cases[] = {{0}, {100}, {58752}, {58753}, {58753 + 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    bytes file(c.size);
    for (size_t i = 0; i < c.size; ++i) file[i] = static_cast<unsigned char>(1 + i % 251);
    spill(SAT_FILE, file);
    ASSERT_TRUE(satdat_alloc());
    std::memset(satdat, 0x5A, SAT_TABLE_BYTES);
    on_machine([] {
      dos_file* f = dos_open_read(SAT_FILE);
      ASSERT_NE(f, nullptr);
      read_sat_dat(f);
    });
    const auto* got = reinterpret_cast<const unsigned char*>(satdat);
    bytes want(SAT_TABLE_BYTES, 0);
    std::copy(file.begin(), file.begin() + static_cast<ptrdiff_t>(std::min(c.size, want.size())),
              want.begin());
    EXPECT_TRUE(bytes(got, got + SAT_TABLE_BYTES) == want);
    satdat_free();
  }
}

TEST_F(DataFiles, SatDatIsWrittenWhole) {
  ASSERT_TRUE(satdat_alloc());
  auto* table = reinterpret_cast<unsigned char*>(satdat);
  for (size_t i = 0; i < SAT_TABLE_BYTES; ++i) table[i] = static_cast<unsigned char>(i * 31);
  spill(SAT_FILE, bytes(70000, 1));
  on_machine([] { EXPECT_EQ(write_sat_dat(), 0); });
  EXPECT_TRUE(slurp(SAT_FILE) == bytes(table, table + SAT_TABLE_BYTES));
}

// The order of a write: "Working . . . ." in the alert colour, then file_sem,
// and the file only once file_sem is free; then "Use F9 for Help", file_sem
// given back and interrupts on again.
TEST_F(DataFiles, WriteShowsWorkingAndWaitsForFileSem) {
  static int16_t result;
  static bool done;
  result = -99;
  done = false;
  on_machine([] {
    file_sem = sem_create(1);
    sem_wait(file_sem);
    proc_create(
        [] {
          result = write_events(1);
          done = true;
          for (;;) proc_sleep(1000);  // a process never returns
        },
        1024, 2);
    proc_resume(2);
    while (sem_count(file_sem) >= 0) proc_sleep(1);  // the writer waits now

    EXPECT_EQ(headless_row_text(25).substr(0, 47),
              "Working . . . .                                ");
    EXPECT_EQ(headless_attr(25, 1), 0x8C);
    EXPECT_FALSE(fs::exists("event1.dat"));

    sem_signal(file_sem);
    while (!done) proc_sleep(1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(slurp("event1.dat").size(), 40u);
    EXPECT_EQ(headless_row_text(25).substr(0, 47),
              "Use F9 for Help                                ");
    EXPECT_EQ(headless_attr(25, 1), 0x0E);
    EXPECT_EQ(sem_count(file_sem), 1);
    EXPECT_NE(cpu_flags & FLAG_IF, 0);
    proc_kill(2);
  });
}

TEST_F(DataFiles, WriteOverWhatIsNotAFileFails) {
  fs::create_directory("event1.dat");
  on_machine([] { EXPECT_NE(write_events(1), 0); });
  EXPECT_TRUE(fs::is_directory("event1.dat"));
}

// A write that the file system refuses halfway (a file-size limit standing in
// for a full disk): nonzero, and the old sat.dat is left byte for byte.
TEST_F(DataFiles, FailedWriteLeavesTheOldFileWhole) {
  bytes old(SAT_TABLE_BYTES);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<unsigned char>(i * 7);
  spill(SAT_FILE, old);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    static int16_t result;
    result = 0;
    satdat_alloc();
    harness::run_kernel([] {
      result = write_sat_dat();
      proc_kill(1);
    });
    _exit(result != 0 ? 42 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_TRUE(slurp(SAT_FILE) == old);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
