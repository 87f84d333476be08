/*
 * Checks packed date numbers, calendar rules, day and month names, and the system date. The pure
 * functions run directly against tables of dates, and weekday is also compared with the calendar
 * of std::chrono over long ranges. The system date is read inside the simulated machine: a test
 * sets the start moment and a tick count, read_system_date runs as the machine's program, and its
 * results come back through variables shared by the whole namespace. Those variables must be set
 * before each run and read after it.
 */
#include "ui/date_util.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/machine.h"
#include "ui/result_codes.h"

namespace {

struct ymd {
  int16_t year;
  int16_t month;
  int16_t day;
};

// ---- date numbers ----

struct number_case {
  ymd date;
  int32_t number;
};

// The number is year * 10000 + month * 100 + day, with the year first raised to at least 1. So
// -5-07-04 gives 10000 + 704 = 10704, and month 13, day 40 of 1989 gives 19890000 + 1300 + 40 =
// 19891340.
TEST(DateNumber, ComposesWithoutChecks) {
  const number_case cases[] = {
      {{1989, 7, 4}, 1989 * 10000 + 704},
      {{1988, 1, 1}, 19880101},
      {{1999, 12, 31}, 19991231},
      {{2000, 2, 29}, 20000229},
      {{32767, 12, 31}, 327671231},  // needs the 32-bit product
      {{1, 1, 1}, 10101},
      {{0, 1, 1}, 10101},  // years below 1 count as 1
      {{-5, 7, 4}, 10704},
      {{1989, 13, 40}, 19891340},  // month and day are not checked
      {{1989, 0, 0}, 19890000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(date_number(c.date.year, c.date.month, c.date.day), c.number)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

// With the year in the highest digits and the day in the lowest, a plain integer comparison puts
// dates in order: 19881231 is less than 19890101 although its month and day are larger.
TEST(DateNumber, OrdersChronologically) {
  EXPECT_LT(date_number(1988, 12, 31), date_number(1989, 1, 1));
  EXPECT_LT(date_number(1989, 1, 31), date_number(1989, 2, 1));
  EXPECT_LT(date_number(1989, 2, 1), date_number(1989, 2, 2));
}

struct split_case {
  int32_t number;
  ymd date;
};

// A number too short to hold a year still splits: 1234 gives year 0, month 12, day 34. A negative
// number gives three parts that are negative, because C++ division and remainder both follow the
// sign of the dividend.
TEST(SplitDate, TruncatingDivision) {
  const split_case cases[] = {
      {1989 * 10000 + 704, {1989, 7, 4}},
      {19880101, {1988, 1, 1}},
      {19991231, {1999, 12, 31}},
      {10101, {1, 1, 1}},
      {1234, {0, 12, 34}},
      {0, {0, 0, 0}},
      {-19890704, {-1989, -7, -4}},  // towards zero, not downwards
  };
  for (const auto& c : cases) {
    // No case expects -99, so a part that split_date fails to write shows up as a mismatch.
    ymd got{-99, -99, -99};
    EXPECT_EQ(split_date(c.number, &got.year, &got.month, &got.day), RC_OK);
    EXPECT_EQ(got.year, c.date.year) << c.number;
    EXPECT_EQ(got.month, c.date.month) << c.number;
    EXPECT_EQ(got.day, c.date.day) << c.number;
  }
}

TEST(SplitDate, UndoesDateNumber) {
  // The years start at 1 because date_number raises lower ones to 1, and they could not come back.
  // Day 31 is tried in February too, since neither direction checks the calendar.
  for (int16_t year : {1, 1988, 1989, 1999, 2000, 9999}) {
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day : {1, 15, 28, 31}) {
        ymd got{};
        split_date(date_number(year, month, day), &got.year, &got.month, &got.day);
        EXPECT_EQ(got.year, year);
        EXPECT_EQ(got.month, month);
        EXPECT_EQ(got.day, day);
      }
    }
  }
}

// ---- calendar rules ----

TEST(IsLeapYear, GregorianRule) {
  const struct {
    int16_t year;
    int16_t leap;
  } cases[] = {
      {1988, 1}, {1989, 0}, {1990, 0}, {1992, 1}, {1900, 0}, {2000, 1},
      {2100, 0}, {2400, 1}, {4, 1},    {1, 0},    {0, 1},
  };
  // The result is compared as a number, so a leap year must give exactly 1 and not just any
  // nonzero value.
  for (const auto& c : cases) EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
}

TEST(DaysInMonth, LengthsAndFebruary) {
  // Slot 0 is a filler, so that the month number is the index.
  const int16_t lengths_1989[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int16_t month = 1; month <= 12; ++month) {
    EXPECT_EQ(days_in_month(1989, month), lengths_1989[month]) << "month " << month;
  }
  // A month outside 1 to 12 has length 0, which makes a loop over its days run no times.
  const struct {
    int16_t year;
    int16_t month;
    int16_t days;
  } cases[] = {
      {1988, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2100, 2, 28}, {1988, 3, 31},
      {1989, 13, 0}, {1989, 0, 0},  {1989, -1, 0}, {1988, 14, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

struct weekday_case {
  ymd date;
  int16_t weekday;
};

// Weekdays count from 0 for Sunday to 6 for Saturday.
TEST(Weekday, KnownDates) {
  const weekday_case cases[] = {
      {{1989, 7, 4}, 2},    // Tuesday
      {{2000, 1, 1}, 6},    // Saturday
      {{1988, 2, 29}, 1},   // Monday
      {{1988, 1, 1}, 5},    // Friday: the first date the fields accept
      {{1999, 12, 31}, 5},  // Friday: the last
      {{1988, 3, 1}, 2},    // the day after a leap day
      {{1900, 3, 1}, 4},    // no leap day in 1900
      {{2000, 2, 29}, 2},   // a leap day of a century
      {{1, 1, 1}, 1},       // shifted year 0: c = 0, k = 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(weekday(c.date.year, c.date.month, c.date.day), c.weekday)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

// The 16-bit formula against the library's calendar, day by day over the
// years the controller can meet, and month by month up to the documented
// limit where the -2c term would outweigh the offset.
TEST(Weekday, AgreesWithCalendar) {
  namespace ch = std::chrono;
  auto check = [](int y, unsigned m, unsigned d) {
    ch::year_month_day date{ch::year{y}, ch::month{m}, ch::day{d}};
    // c_encoding also counts from 0 for Sunday, so the two results compare without conversion.
    int16_t expected = static_cast<int16_t>(ch::weekday{ch::sys_days{date}}.c_encoding());
    return ::weekday(static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d)) ==
           expected;
  };
  int failures = 0;
  for (int y = 1900; y <= 2100; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      // The last day comes from days_in_month, so this test leans on the month lengths checked
      // above; a wrong length would skip days or build invalid dates.
      unsigned last =
          static_cast<unsigned>(days_in_month(static_cast<int16_t>(y), static_cast<int16_t>(m)));
      for (unsigned d = 1; d <= last; ++d) {
        // Each mismatch is counted, but only the first nine are printed, so a broken formula does
        // not flood the output.
        if (!check(y, m, d) && ++failures < 10) ADD_FAILURE() << y << "-" << m << "-" << d;
      }
    }
  }
  for (int y = 1; y <= 4599; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      unsigned last =
          static_cast<unsigned>(days_in_month(static_cast<int16_t>(y), static_cast<int16_t>(m)));
      // The first and last day of each month catch an error in the month or year terms without
      // walking through every day of 4599 years.
      for (unsigned d : {1u, last}) {
        if (!check(y, m, d) && ++failures < 10) ADD_FAILURE() << y << "-" << m << "-" << d;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// ---- names ----

TEST(DateNames, DayAndMonthTables) {
  const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                        "Thursday", "Friday", "Saturday"};
  for (int16_t i = 0; i < 7; ++i) EXPECT_STREQ(day_name(i), days[i]);
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (int16_t m = 1; m <= 12; ++m) EXPECT_STREQ(month_name(m), months[m - 1]);

  // Both tables are tried just outside each end; 0 is illegal for a month but is Sunday for a day.
  for (int16_t i : {-1, 7, 100}) EXPECT_STREQ(day_name(i), "Illegal") << i;
  for (int16_t m : {-1, 0, 13}) EXPECT_STREQ(month_name(m), "Illegal") << m;
}

TEST(DateNames, Abbreviations) {
  const struct {
    int16_t index;
    const char* abbrev;
  } days[] = {{0, "SUN"}, {1, "MON"}, {2, "TUE"}, {3, "WED"}, {4, "THU"},
              {5, "FRI"}, {6, "SAT"}, {7, "ILL"}, {-1, "ILL"}};
  for (const auto& c : days) EXPECT_STREQ(day_abbrev(c.index), c.abbrev) << c.index;
  const struct {
    int16_t month;
    const char* abbrev;
  } months[] = {{1, "JAN"},  {2, "FEB"},  {3, "MAR"}, {4, "APR"}, {5, "MAY"},
                {6, "JUN"},  {7, "JUL"},  {8, "AUG"}, {9, "SEP"}, {10, "OCT"},
                {11, "NOV"}, {12, "DEC"}, {0, "ILL"}, {13, "ILL"}};
  for (const auto& c : months) EXPECT_STREQ(month_abbrev(c.month), c.abbrev) << c.month;
}

// Both abbreviation functions return the same buffer, so a caller that needs two abbreviations at
// once must copy the first before asking for the second.
TEST(DateNames, AbbreviationBufferIsShared) {
  const char* day = day_abbrev(0);
  EXPECT_STREQ(day, "SUN");
  const char* month = month_abbrev(1);
  EXPECT_EQ(day, month);
  EXPECT_STREQ(day, "JAN");             // the first result is gone
  EXPECT_STREQ(day_name(0), "Sunday");  // the name table itself is untouched
}

// ---- the system date ----

// Read inside the machine, whose virtual clock starts at a chosen moment.
ymd seen_before{}, seen_after{};
// The machine's program takes no arguments and returns nothing, so its input and its results pass
// through these variables.
int32_t seen_today = 0;
uint32_t ticks_between = 0;

// today is read before the ticks pass, so it belongs with seen_before and not with seen_after.
void read_system_date() {
  get_date(&seen_before.year, &seen_before.month, &seen_before.day);
  seen_today = today();
  for (uint32_t i = 0; i < ticks_between; ++i) machine_tick();
  get_date(&seen_after.year, &seen_after.month, &seen_after.day);
}

// Counts seconds since 1970 with no time zone applied: 1970-01-02 00:00:01 gives 86400 + 1 =
// 86401.
int64_t wall_seconds(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  namespace ch = std::chrono;
  ch::sys_days days{ch::year_month_day{ch::year{y}, ch::month{m}, ch::day{d}}};
  return int64_t{days.time_since_epoch().count()} * 86400 + hh * 3600 + mm * 60 + ss;
}

struct system_date_case {
  int64_t wall;
  // At the PC's rate of about 18.2 ticks a second, 18 ticks last only 0.99 s and would not carry
  // 23:59:59 over midnight.
  uint32_t ticks;  // 19 ticks make a little more than a second
  ymd before;
  ymd after;
};

TEST(SystemDate, FollowsTheClock) {
  const system_date_case cases[] = {
      {wall_seconds(1989, 7, 4, 12, 0, 0), 0, {1989, 7, 4}, {1989, 7, 4}},
      {wall_seconds(1988, 2, 28, 23, 59, 59), 19, {1988, 2, 28}, {1988, 2, 29}},
      {wall_seconds(1999, 12, 31, 23, 59, 59), 19, {1999, 12, 31}, {2000, 1, 1}},
      {wall_seconds(1989, 7, 4, 0, 0, 0), 19, {1989, 7, 4}, {1989, 7, 4}},
  };
  for (const auto& c : cases) {
    machine_config cfg;
    cfg.start_wall = c.wall;
    ticks_between = c.ticks;
    // Cleared so that a run that reads nothing cannot pass on the values of the case before.
    seen_before = seen_after = ymd{};
    seen_today = 0;
    ASSERT_EQ(machine_main(cfg, read_system_date), 0);
    EXPECT_EQ(seen_before.year, c.before.year) << c.wall;
    EXPECT_EQ(seen_before.month, c.before.month) << c.wall;
    EXPECT_EQ(seen_before.day, c.before.day) << c.wall;
    EXPECT_EQ(seen_today, date_number(c.before.year, c.before.month, c.before.day)) << c.wall;
    EXPECT_EQ(seen_after.year, c.after.year) << c.wall;
    EXPECT_EQ(seen_after.month, c.after.month) << c.wall;
    EXPECT_EQ(seen_after.day, c.after.day) << c.wall;
  }
}

}  // namespace
