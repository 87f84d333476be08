#include "core/program_clock.h"

#include <cstdio>

#include "core/config.h"
#include "core/palette.h"
#include "kernel/proc.h"
#include "platform/rtc.h"
#include "ui/date_util.h"
#include "ui/video.h"

int32_t clock_now = 0;
std::tm clock_tm = {};

namespace {
constexpr int32_t DST_SHIFT = 3600;
constexpr int16_t CLOCK_ROW = 3;
constexpr int16_t CLOCK_COL = 20;
constexpr int16_t DATE_COL = 30;
constexpr int16_t DATE_WIDTH = 39;  // columns 30 to 68
constexpr int16_t MONTH_BASE_COL = 43;

// The month name starts at MONTH_BASE_COL + the month's offset, the day the
// name's length and a blank further on. January first.
constexpr int16_t MONTH_START_OFFSET[12] = {3, 0, 5, 5, 7, 8, 8, 4, 1, 2, 3, 3};
constexpr int16_t MONTH_ADVANCE[12] = {8, 9, 6, 6, 4, 5, 5, 7, 10, 8, 9, 9};

screen_pos status_at(int16_t col) { return {CLOCK_ROW, col, fg_status, bg_normal}; }

// clock_tm as one reading: another process's update_now may come between two
// fields otherwise.
std::tm clock_reading() {
  const int16_t old = resched_lock();
  const std::tm tm = clock_tm;
  resched_unlock(old);
  return tm;
}
}  // namespace

void update_now() {
  int32_t now = rtc_calendar_time();
  if (dst_active == 1) now += DST_SHIFT;
  const std::time_t t = now;
  // localtime's result is one static copy shared with every other caller.
  const int16_t old = resched_lock();
  clock_now = now;
  if (const std::tm* local = std::localtime(&t)) clock_tm = *local;
  resched_unlock(old);
}

void draw_clock() {
  if (overlay_active == 1) return;
  const std::tm tm = clock_reading();
  char text[6];
  std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
  put_text(text, status_at(CLOCK_COL));
  // Redrawn on every pass of the first minute, so the new date shows however
  // the passes fall.
  if (tm.tm_hour == 0 && tm.tm_min == 0) draw_date_line();
}

void draw_date_line() {
  if (overlay_active == 1) return;
  const std::tm tm = clock_reading();
  char blanks[DATE_WIDTH + 1];
  for (int16_t i = 0; i < DATE_WIDTH; ++i) blanks[i] = ' ';
  blanks[DATE_WIDTH] = '\0';
  put_text(blanks, status_at(DATE_COL));

  const int16_t month = static_cast<int16_t>(tm.tm_mon);  // 0..11
  if (month < 0 || month > 11) return;
  const int16_t month_col = static_cast<int16_t>(MONTH_BASE_COL + MONTH_START_OFFSET[month]);
  put_text(month_name(static_cast<int16_t>(month + 1)), status_at(month_col));

  char day_year[16];
  std::snprintf(day_year, sizeof day_year, "%2d, %04d", tm.tm_mday, tm.tm_year + 1900);
  put_text(day_year, status_at(static_cast<int16_t>(month_col + MONTH_ADVANCE[month])));

  put_text(day_name(static_cast<int16_t>(tm.tm_wday)), status_at(DATE_COL));
}

void program_clock_reset() {
  clock_now = 0;
  clock_tm = {};
}
