/*
 * Keeps a wall clock as local seconds since 1970 with no zone attached, and derives the program's
 * calendar time and the DOS date from it. rtc_reset picks the source: machine ticks on top of a
 * start moment, or the host's clock plus an offset. Both readers go through wall_now, so the reset
 * has to come first for the configured clock to apply.
 */
#include "platform/rtc.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace {
// Added to wall time so that the program's EST5 conversion takes it off again: wall second 0
// becomes 18000, which is 05:00 UTC and midnight in EST5.
constexpr int64_t EST5_OFFSET = 18000;

// The host's own zone, taken before the program sets TZ for itself.
struct host_zone {
  bool set;
  std::string tz;
};
const host_zone HOST_ZONE = [] {
  const char* tz = std::getenv("TZ");
  return host_zone{tz != nullptr, tz ? tz : ""};
}();

bool virtual_clock = true;
int64_t start_wall = 0;   // virtual: wall clock at tick 0
int64_t wall_offset = 0;  // real: added to the host's wall clock

// The host's local wall clock at a UTC moment. The process's TZ is the
// program's (EST5), so the host's zone is put in for the conversion and taken
// out again; the result is kept per quarter hour, the finest step at which
// zones change their offset.
int64_t host_wall(time_t utc) {
  static int64_t cached_slot = INT64_MIN;
  static long cached_offset = 0;
  int64_t slot = utc / 900;
  if (slot != cached_slot) {
    const char* now = std::getenv("TZ");
    bool had = now != nullptr;
    std::string saved = had ? now : "";
    bool swap = had != HOST_ZONE.set || saved != HOST_ZONE.tz;
    if (swap) {
      if (HOST_ZONE.set)
        setenv("TZ", HOST_ZONE.tz.c_str(), 1);
      else
        unsetenv("TZ");
    }
    // localtime_r need not look at TZ itself, so the change counts only after tzset.
    tzset();
    tm local{};
    localtime_r(&utc, &local);
    cached_offset = local.tm_gmtoff;
    if (swap) {
      if (had)
        setenv("TZ", saved.c_str(), 1);
      else
        unsetenv("TZ");
      tzset();
    }
    cached_slot = slot;
  }
  return utc + cached_offset;
}

int64_t wall_now() {
  if (virtual_clock)
    return start_wall + static_cast<int64_t>(machine_ticks()) * TICK_NS / 1000000000;
  return host_wall(std::time(nullptr)) + wall_offset;
}

// Rounds down where plain division rounds toward zero: -1 second over 86400 is day -1, not day 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t rtc_host_wall(int64_t utc) {
  service_guard in_service;
  return host_wall(static_cast<time_t>(utc));
}

int64_t rtc_days_from_civil(int64_t y, int m, int d) {
  // Years start in March, which puts the leap day last. For 1970-01-01 y becomes 1969, doy 306 and
  // doe 135080; era 4 adds 584388, and taking off 719468 leaves day 0.
  y -= m <= 2;
  int64_t era = floor_div(y, 400);
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void rtc_civil_from_days(int64_t z, int64_t* year, int* month, int* day) {
  z += 719468;
  int64_t era = floor_div(z, 146097);
  int64_t doe = z - era * 146097;
  // The corrections keep yoe within 0 to 399: on the era's last day, 146096, they give 145999 /
  // 365 = 399, where 146096 / 365 would be 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (m <= 2);
  *month = m;
  *day = d;
}

bool rtc_parse_moment(const char* text, int64_t* wall) {
  if (!text) return false;
  int y, mo, d, h, mi, s, used = 0;
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
    return false;
  // Fields may scan shorter than their width; 2024-1-05 10:00:00 is 18 long and is refused.
  if (text[used] != '\0' || used != 19) return false;
  if (mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 59 || d < 1) return false;
  int64_t days = rtc_days_from_civil(y, mo, d);
  int64_t ny;
  int nm, nd;
  rtc_civil_from_days(days, &ny, &nm, &nd);
  if (nd != d || nm != mo) return false;  // 2023-02-30 and the like
  *wall = days * 86400 + h * 3600 + mi * 60 + s;
  return true;
}

void rtc_reset() {
  service_guard in_service;
  const machine_config& cfg = machine_current_config();
  int64_t host_at_boot = host_wall(std::time(nullptr));
  int64_t set_moment = 0;
  bool clock_set = rtc_parse_moment(std::getenv("DOWNLINK_CLOCK"), &set_moment);
  virtual_clock = cfg.ticks == tick_source::manual;
  if (virtual_clock) {
    start_wall = cfg.start_wall >= 0 ? cfg.start_wall : clock_set ? set_moment : host_at_boot;
  } else {
    // Fixed at reset, so the clock starts at the set moment and then runs on with the host.
    wall_offset = clock_set ? set_moment - host_at_boot : 0;
  }
}

int32_t rtc_calendar_time() {
  service_guard in_service;
  return static_cast<int32_t>(wall_now() + EST5_OFFSET);
}

void dos_get_date(int16_t* year, int16_t* month, int16_t* day) {
  service_guard in_service;
  int64_t y;
  int m, d;
  rtc_civil_from_days(floor_div(wall_now(), 86400), &y, &m, &d);
  *year = static_cast<int16_t>(y);
  *month = static_cast<int16_t>(m);
  *day = static_cast<int16_t>(d);
}
