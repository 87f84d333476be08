#include "ui/date_util.h"

#include "platform/rtc.h"
#include "ui/result_codes.h"
#include "ui/text_util.h"

namespace {

constexpr const char* ILLEGAL_NAME = "Illegal";

constexpr const char* DAY_NAMES[7] = {
    "Sunday",   "Monday", "Tuesday",  "Wednesday",  // 0..3
    "Thursday", "Friday", "Saturday",               // 4..6
};

// Index 0 is never shown: month_name checks the range first.
constexpr const char* MONTH_NAMES[13] = {
    ILLEGAL_NAME,                                      // 0
    "January",    "February", "March",    "April",     // 1..4
    "May",        "June",     "July",     "August",    // 5..8
    "September",  "October",  "November", "December",  // 9..12
};

constexpr int16_t MONTH_DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Shared by day_abbrev and month_abbrev.
char abbrev_buffer[4] = {' ', ' ', ' ', '\0'};

const char* abbreviate(const char* name) {
  // Every name has at least three letters, "Illegal" included.
  for (int i = 0; i < 3; ++i) abbrev_buffer[i] = upper_char(name[i]);
  abbrev_buffer[3] = '\0';
  return abbrev_buffer;
}

}  // namespace

int32_t date_number(int16_t year, int16_t month, int16_t day) {
  if (year < 1) year = 1;
  return int32_t{year} * 10000 + int32_t{month} * 100 + int32_t{day};
}

int16_t split_date(int32_t date, int16_t* year, int16_t* month, int16_t* day) {
  *year = static_cast<int16_t>(date / 10000);
  *month = static_cast<int16_t>((date % 10000) / 100);
  *day = static_cast<int16_t>(date % 100);
  return RC_OK;
}

int16_t get_date(int16_t* year, int16_t* month, int16_t* day) {
  dos_get_date(year, month, day);
  return RC_OK;
}

int32_t today() {
  int16_t year, month, day;
  get_date(&year, &month, &day);
  return date_number(year, month, day);
}

int16_t is_leap_year(int16_t year) {
  return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 1 : 0;
}

int16_t days_in_month(int16_t year, int16_t month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2) return static_cast<int16_t>(MONTH_DAYS[2] + is_leap_year(year));
  return MONTH_DAYS[month];
}

// Zeller's congruence on a year that starts in March, so that the leap day is
// the last day of its year. Every step is kept to 16 bits as the fields' date
// words are.
int16_t weekday(int16_t year, int16_t month, int16_t day) {
  int16_t mm, yy;
  if (month > 2) {
    mm = static_cast<int16_t>(month - 2);
    yy = year;
  } else {
    mm = static_cast<int16_t>(month + 10);
    yy = static_cast<int16_t>(year - 1);
  }
  int16_t c = static_cast<int16_t>(yy / 100);
  int16_t k = static_cast<int16_t>(yy - 100 * c);
  // 77 (a multiple of 7) offsets the -2c term so that w stays positive and the
  // truncating % gives 0..6 for the years 1..4599.
  int16_t w = static_cast<int16_t>((13 * mm - 1) / 5 + day + k + k / 4 + c / 4 - 2 * c + 77);
  return static_cast<int16_t>(w % 7);
}

const char* day_name(int16_t weekday_index) {
  if (weekday_index < 0 || weekday_index > 6) return ILLEGAL_NAME;
  return DAY_NAMES[weekday_index];
}

const char* month_name(int16_t month) {
  if (month < 1 || month > 12) return ILLEGAL_NAME;
  return MONTH_NAMES[month];
}

const char* day_abbrev(int16_t weekday_index) { return abbreviate(day_name(weekday_index)); }

const char* month_abbrev(int16_t month) { return abbreviate(month_name(month)); }
