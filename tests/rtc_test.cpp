// The PC clock: local wall-clock moments, DOWNLINK_CLOCK, virtual time and
// the DOS date.
#include "platform/rtc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "device_harness.h"
#include "kernel/clock.h"
#include "kernel/proc.h"

namespace {
// The zone this test process started in.
const std::string INITIAL_TZ = std::getenv("TZ") ? std::getenv("TZ") : "";
// Kept apart from the string because an unset TZ and an empty one both read as "" there, yet they
// must be put back differently.
const bool INITIAL_TZ_SET = std::getenv("TZ") != nullptr;

// Holds one environment variable for a scope. Construct it before the first setenv, since it
// records the value it finds and its destructor puts that back, or unsets the name if it was
// unset.
struct saved_env {
  std::string name, value;
  bool set;
  explicit saved_env(const char* n)
      : name(n), value(std::getenv(n) ? std::getenv(n) : ""), set(std::getenv(n)) {}
  ~saved_env() {
    if (set)
      setenv(name.c_str(), value.c_str(), 1);
    else
      unsetenv(name.c_str());
    // The C library may go on using the zone it last loaded, so a restored TZ needs this to take
    // effect.
    tzset();
  }
};

// A failed parse is recorded without stopping the test, and the result is then normally -1.
int64_t moment(const char* text) {
  int64_t w = -1;
  EXPECT_TRUE(rtc_parse_moment(text, &w)) << text;
  return w;
}

TEST(Rtc, ParsesMomentsAndRefusesOthers) {
  EXPECT_EQ(moment("1970-01-01 00:00:00"), 0);
  // 11017 days * 86400 + 45296 s into the day.
  EXPECT_EQ(moment("2000-03-01 12:34:56"), 951914096);
  EXPECT_EQ(moment("2024-02-29 23:59:59"), 1709251199);
  int64_t w;
  for (const char* bad :
       {"", "2024-02-30 00:00:00", "2023-13-01 00:00:00", "2024-01-01 24:00:00",
        "2024-01-01T00:00:00", "2024-01-01 00:00", "2024-01-01 00:00:00x", "24-01-01 00:00:00"})
    EXPECT_FALSE(rtc_parse_moment(bad, &w)) << bad;
}

TEST(Rtc, CivilDatesRoundTrip) {
  struct {
    int64_t y;
    int m, d;
    // Days from 1970-01-01, negative before it. 1900 was no leap year, so its March 1 directly
    // follows February 28.
    int64_t days;
  } cases[] = {{1970, 1, 1, 0},
               {1969, 12, 31, -1},
               {2000, 2, 29, 11016},
               {2038, 1, 19, 24855},
               {1900, 3, 1, -25508}};
  for (const auto& c : cases) {
    EXPECT_EQ(rtc_days_from_civil(c.y, c.m, c.d), c.days);
    int64_t y;
    int m, d;
    rtc_civil_from_days(c.days, &y, &m, &d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

// At file scope because the process bodies are lambdas without captures. Each test that uses it
// clears it first.
std::vector<int64_t> seen;

// Appends two entries per call: the time in seconds, then the date packed as yyyymmdd, such as
// 19991231.
void record_clock() {
  int16_t y, m, d;
  seen.push_back(rtc_calendar_time());
  dos_get_date(&y, &m, &d);
  seen.push_back(y * 10000 + m * 100 + d);
}

TEST(Rtc, VirtualClockRunsFromTheConfiguredMomentAndEst5GivesItBack) {
  seen.clear();
  machine_config cfg;
  cfg.start_wall = moment("1999-12-31 23:59:55");
  device_harness::run(
      [] {
        record_clock();
        // At about 18.2 ticks a second this carries 23:59:55 just past midnight, so the date must
        // turn while whole seconds grow by 5.
        proc_sleep(100);  // 5.49 s
        record_clock();
        proc_kill(1);
      },
      cfg);
  ASSERT_EQ(seen.size(), 4u);
  // 18000 s is the five hours that EST5 lies behind UTC; localtime_r takes them off again below.
  EXPECT_EQ(seen[0], cfg.start_wall + 18000);
  EXPECT_EQ(seen[1], 19991231);
  EXPECT_EQ(seen[2], cfg.start_wall + 5 + 18000);
  EXPECT_EQ(seen[3], 20000101);
  saved_env tz("TZ");
  setenv("TZ", "EST5", 1);
  tzset();
  time_t t = static_cast<time_t>(seen[0]);
  tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_year, 99);
  EXPECT_EQ(local.tm_mon, 11);
  EXPECT_EQ(local.tm_mday, 31);
  EXPECT_EQ(local.tm_hour, 23);
  EXPECT_EQ(local.tm_min, 59);
  EXPECT_EQ(local.tm_sec, 55);
}

TEST(Rtc, DownlinkClockSetsTheMomentWhenNoneIsConfigured) {
  seen.clear();
  saved_env clock("DOWNLINK_CLOCK");
  setenv("DOWNLINK_CLOCK", "2031-07-04 08:00:00", 1);
  device_harness::run([] {
    record_clock();
    proc_kill(1);
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], moment("2031-07-04 08:00:00") + 18000);
  EXPECT_EQ(seen[1], 20310704);
}

TEST(Rtc, HostZoneIsKeptWhenTheProgramSetsItsOwn) {
  saved_env tz("TZ");
  const int64_t utc = moment("2023-07-01 12:00:00");
  if (INITIAL_TZ_SET)
    setenv("TZ", INITIAL_TZ.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  time_t t = static_cast<time_t>(utc);
  tm local{};
  localtime_r(&t, &local);
  // The offset in force on that July day, daylight saving included, in seconds east of UTC.
  const int64_t expected = utc + local.tm_gmtoff;
  // Were this zone used for the conversion, the result would be utc - 18000.
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(rtc_host_wall(utc), expected);
  EXPECT_STREQ(std::getenv("TZ"), "EST5");  // the program's zone is left in force
}
}  // namespace
