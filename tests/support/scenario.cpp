/*
 * Runs the controller on the headless machine under a test's control. Builders make the data files
 * as byte images in memory, and put() writes them to the session's directory. start() then resets
 * the controller and boots it at a chosen wall time; keys and tick counts drive it, and screen
 * rows and files read back show the result. Files the controller should find at boot must be
 * written before start(), and TearDown stops the machine before anything is reset.
 */
#include "scenario.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/controller_reset.h"
#include "core/event_tables.h"
#include "core/main_task.h"
#include "kernel/kernel.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace scenario {
namespace {
// The machine's boot function takes no arguments, so start() leaves the entry point here before
// starting it.
void (*process_one)() = nullptr;
void boot() { kernel_start(process_one); }
}  // namespace

int64_t wall(const char* moment) {
  std::tm t{};
  if (strptime(moment, "%Y-%m-%d %H:%M:%S", &t) == nullptr) {
    ADD_FAILURE() << "bad moment " << moment;
    return 0;
  }
  // Reads the fields as UTC, so the host's time zone has no effect: "1970-01-02 00:00:00" gives
  // 86400. Text that can't be parsed records a test failure and gives 0.
  return timegm(&t);
}

// Takes the moment as EST and adds its five hours to reach UTC.
int32_t calendar(const char* moment) { return static_cast<int32_t>(wall(moment) + 18000); }

std::vector<uint8_t> sat_file() {
  // Kept between calls, so it is zeroed each time; callers get a copy of the bytes.
  static sat_table table;
  std::memset(&table, 0, sizeof table);
  std::strcpy(table[0].name, "INITIALIZED");
  for (int s = 1; s < SAT_SLOTS; ++s) {
    std::snprintf(table[s].name, sizeof table[s].name, "SAT%d", s);
    table[s].channels = 24;
    for (int t = 1; t < TRANSPONDER_SLOTS; ++t) {
      channel& c = table[s].transponder[t];
      c.band = 'C';
      for (auto& x : c.split) {
        // Transponder 5 gets "3705". tuned() uses the same formula and settings, so its events
        // agree with this table.
        std::snprintf(x.freq, sizeof x.freq, "%d", 3700 + t);
        x.apol = 'H';
        x.vpol = 'N';
        x.ifbw = 'W';
        x.afil = 'W';
        x.asub = 6200;
      }
    }
  }
  auto* p = reinterpret_cast<const uint8_t*>(&table);
  return {p, p + sizeof table};
}

dat_record default_dat() {
  dat_record d{};
  // Copies six characters with no terminator; the rest of the record is already zero.
  std::memcpy(d.name[0], " SYS1 ", 6);
  std::memcpy(d.name[1], " SYS2 ", 6);
  for (auto& c : d.config) c = DEFAULT_CONFIG;
  return d;
}

std::vector<uint8_t> dat_file(const dat_record& dat) {
  auto* p = reinterpret_cast<const uint8_t*>(&dat);
  return {p, p + sizeof dat};
}

const event CURRENT = INITIAL_CURRENT;

// The image is a two-byte count, the current tuning, then the events. The count leaves the current
// tuning out, so an empty schedule is a count of 0 followed by one record.
std::vector<uint8_t> event_file(const event& current, const std::vector<event>& events) {
  std::vector<uint8_t> out(2);
  int16_t n = static_cast<int16_t>(events.size());
  std::memcpy(out.data(), &n, 2);
  auto add = [&](const event& e) {
    auto* p = reinterpret_cast<const uint8_t*>(&e);
    out.insert(out.end(), p, p + sizeof e);
  };
  add(current);
  for (const auto& e : events) add(e);
  return out;
}

namespace {
event tuned(int16_t sat, int16_t chan) {
  event e{};
  e.sat = sat;
  e.chan = chan;
  e.split = 'F';
  e.rcvr = 2;
  e.band = 'C';
  std::snprintf(e.freq, sizeof e.freq, "%d", 3700 + chan);
  e.ifbw = 'W';
  e.vpol = 'N';
  e.apol = 'H';
  e.afil = 'W';
  e.asub = 6200;
  return e;
}
}  // namespace

event one_time(const char* moment, int16_t sat, int16_t chan) {
  event e = tuned(sat, chan);
  e.date = calendar(moment);
  e.day = 7;
  return e;
}

event weekly(int16_t day, int32_t tod, int16_t sat, int16_t chan) {
  event e = tuned(sat, chan);
  e.day = day;
  e.tod = tod;
  return e;
}

void session::SetUp() {
  const char* tz = std::getenv("TZ");
  // Kept apart from the value, because an unset TZ and an empty one are restored differently.
  had_tz = tz != nullptr;
  if (had_tz) host_tz = tz;
}

void session::TearDown() {
  machine_stop();
  controller_reset();
  // The controller set TZ for the whole process; the host's comes back.
  if (had_tz)
    setenv("TZ", host_tz.c_str(), 1);
  else
    unsetenv("TZ");
  // The C library takes up the changed TZ only when told to.
  tzset();
}

void session::put(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream f(dir + "/" + name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> session::get(const std::string& name) const {
  std::ifstream f(dir + "/" + name, std::ios::binary);
  // A file that can't be opened reads as empty; exists() tells the two apart.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool session::exists(const std::string& name) const {
  return std::filesystem::exists(dir + "/" + name);
}

void session::start(const char* moment, int video_mode, void (*entry)()) {
  controller_reset();
  // A null entry means the real main task. This has to be set before machine_start, which is given
  // boot.
  process_one = entry ? entry : main_task;
  machine_config cfg;
  cfg.video_mode = video_mode;
  cfg.start_wall = wall(moment);
  machine_start(cfg, boot);
}

bool session::run(uint32_t ticks) { return machine_run_ticks(ticks); }

bool session::run_seconds(double seconds) {
  // A part of a tick rounds up, so the run is never shorter than asked.
  return run(static_cast<uint32_t>(std::ceil(seconds * TICK_HZ)));
}

// A failed assertion leaves this helper only; press() would still go on to run its ticks.
void session::key(uint8_t ch) { ASSERT_TRUE(headless_key(ch)); }
void session::ext(uint8_t scan) { ASSERT_TRUE(headless_extended_key(scan)); }
void session::type(const char* text) { ASSERT_TRUE(headless_type(text)); }

void session::press(uint8_t ch) {
  key(ch);
  // Gives the controller time to act on the key before the test looks at the screen.
  run(PASS);
}

void session::press_ext(uint8_t scan) {
  ext(scan);
  run(PASS);
}

std::string session::row(int r) const { return headless_row_text(r); }

// Column c counts from 1.
std::string session::at(int r, int c, int n) const { return row(r).substr(c - 1, n); }

uint8_t session::attr(int r, int c) const { return headless_attr(r, c); }

}  // namespace scenario
