// The program clock and the date line of row 3, on the headless PC with a
// virtual clock.
#include "core/program_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/config.h"
#include "core/palette.h"
#include "device_harness.h"
#include "kernel/proc.h"
#include "platform/headless.h"
#include "platform/rtc.h"
#include "platform/video.h"
#include "support/test_support.h"
#include "ui/video.h"

namespace {

// Carries the test body to the lambda in run_at, which captures nothing.
std::function<void()> body;

using test_support::moment;

// Ticks after which at least that many seconds of virtual time have passed.
uint32_t ticks_for(int64_t seconds) {
  // Adding TICK_NS - 1 rounds the division up. If a tick were 55 ms, one second would need 19
  // ticks (1.045 s), since 18 would stop at 0.99 s.
  return static_cast<uint32_t>((seconds * 1000000000 + TICK_NS - 1) / TICK_NS);
}

void pass_ticks(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) machine_tick();
}

// The controller's zone is EST5 whatever the host's; the test puts the
// host's back afterwards.
class ProgramClock : public testing::Test {
 protected:
  // Runs f as process 1 with the virtual clock starting at the local
  // wall-clock moment, the colour palette and the direct colour writer.
  static void run_at(const char* wall, std::function<void()> f) {
    body = std::move(f);
    machine_config cfg;
    cfg.start_wall = moment(wall);
    const int status = device_harness::run(
        [] {
          // The resets run inside the machine and before the body, so no palette, setting or clock
          // reading of an earlier test is carried in.
          palette_reset();
          config_reset();
          program_clock_reset();
          video_method = 1;
          body();
          proc_kill(1);
        },
        cfg);
    EXPECT_EQ(status, 0);
  }

 private:
  test_support::est5_zone zone_;
};

// Both columns count from 1 and are included, so 30 to 68 yields 39 characters.
std::string row3(int first, int last) {
  return headless_row_text(3).substr(first - 1, last - first + 1);
}

// What columns 30 to 68 of row 3 should hold.
std::string date_line(const char* weekday, int month_col, const char* month, int day_col,
                      const char* day_and_year) {
  std::string line(39, ' ');
  // Overwrites as many cells as the text is long, so the line stays 39 wide as long as the text
  // fits. Column 51 lands at index 51 - 30 = 21.
  auto place = [&](int col, const std::string& text) { line.replace(col - 30, text.size(), text); };
  place(30, weekday);
  place(month_col, month);
  place(day_col, day_and_year);
  return line;
}

// The results are static so that the body can fill them without captures and the checks can read
// them after the machine has ended. EST5 lies five hours behind UTC, hence the 18000 seconds; tm
// counts years from 1900 and months from 0, hence 89 and 6.
TEST_F(ProgramClock, NowIsThePlatformTimeAndItsLocalFields) {
  static int32_t platform = 0, now = 0;
  static std::tm tm{};
  run_at("1989-07-05 14:07:09", [] {
    platform = rtc_calendar_time();
    update_now();
    now = clock_now;
    tm = clock_tm;
  });
  EXPECT_EQ(platform, moment("1989-07-05 14:07:09") + 18000);
  EXPECT_EQ(now, platform);
  EXPECT_EQ(tm.tm_year, 89);
  EXPECT_EQ(tm.tm_mon, 6);
  EXPECT_EQ(tm.tm_mday, 5);
  EXPECT_EQ(tm.tm_hour, 14);
  EXPECT_EQ(tm.tm_min, 7);
  EXPECT_EQ(tm.tm_sec, 9);
  EXPECT_EQ(tm.tm_wday, 3);  // Wednesday
}

// The flag is set before update_now, which adds 3600 seconds to the platform time: 23:30 on the
// 5th becomes 00:30 on the 6th, and the weekday moves along with the date.
TEST_F(ProgramClock, DaylightSavingAddsAnHourAndCanMoveTheDate) {
  static int32_t platform = 0, now = 0;
  static std::string clock_text, date_text;
  run_at("1989-07-05 23:30:00", [] {
    dst_active = 1;
    platform = rtc_calendar_time();
    update_now();
    now = clock_now;
    draw_date_line();
    draw_clock();
    clock_text = row3(20, 24);
    date_text = row3(30, 68);
  });
  EXPECT_EQ(now, platform + 3600);
  EXPECT_EQ(clock_text, "00:30");
  EXPECT_EQ(date_text, date_line("Thursday", 51, "July", 56, " 6, 1989"));
}

// The seconds are cut off, not rounded: 09:05:59 shows as 09:05, with its leading zero. The clock
// takes columns 20 to 24; the neighbours at 19 and 25 stay blank.
TEST_F(ProgramClock, ClockShowsHourAndMinuteInTheStatusColour) {
  struct {
    const char* wall;
    const char* shown;
  } const cases[] = {{"1989-07-05 09:05:59", "09:05"},
                     {"1989-07-05 23:59:00", "23:59"},
                     {"1989-07-05 10:00:00", "10:00"}};
  for (const auto& c : cases) {
    static std::string text;
    static uint8_t colon_attr, before_attr;
    run_at(c.wall, [] {
      update_now();
      draw_clock();
      text = row3(19, 25);
      colon_attr = headless_attr(3, 22);
      before_attr = headless_attr(3, 19);
    });
    EXPECT_EQ(text, std::string(" ") + c.shown + " ") << c.wall;
    EXPECT_EQ(colon_attr, 0x0A) << c.wall;
    EXPECT_EQ(before_attr, 0x07) << c.wall;
  }
}

// Columns 30 to 68 of row 3: the weekday, the month name and the date.
struct date_line_case {
  const char* wall;
  const char* weekday;
  // The month moves with the length of its name, and the date starts one blank after it: July at
  // 51 ends at 54, so the date starts at 56. The day is padded to two places.
  int month_col;
  const char* month;
  int day_col;
  const char* day_and_year;
};

// The x's run from column 25 to 74, past both ends of the date line, so a gap between weekday,
// month and date that was left undrawn would show. The attribute check likewise covers the gaps.
TEST_F(ProgramClock, DateLinePlacesTheDateByMonth) {
  const date_line_case cases[] = {
      {"1989-07-05 12:00:00", "Wednesday", 51, "July", 56, " 5, 1989"},
      {"1990-02-25 12:00:00", "Sunday", 43, "February", 52, "25, 1990"},
      {"2000-09-30 12:00:00", "Saturday", 44, "September", 54, "30, 2000"},
      {"1999-05-01 12:00:00", "Saturday", 50, "May", 54, " 1, 1999"},
  };
  for (const auto& c : cases) {
    const std::string expected =
        date_line(c.weekday, c.month_col, c.month, c.day_col, c.day_and_year);
    static std::string shown;
    static std::string attrs;
    run_at(c.wall, [] {
      // Leftovers of a longer date are covered.
      put_text(std::string(50, 'x').c_str(), screen_pos{3, 25, 7, 0});
      update_now();
      draw_date_line();
      shown = row3(30, 68);
      attrs.clear();
      for (int col = 30; col <= 68; ++col)
        attrs.push_back(static_cast<char>(headless_attr(3, col)));
    });
    EXPECT_EQ(shown, expected) << c.wall;
    EXPECT_EQ(attrs, std::string(39, '\x0A')) << c.wall;
  }
}

// 0x0F is the 15 that the monochrome palette has as its status colour.
TEST_F(ProgramClock, DateLineIsBrightWhiteWithTheMonochromePalette) {
  static uint8_t attr = 0;
  run_at("1989-07-05 12:00:00", [] {
    palette_select(7);
    video_method = 2;
    update_now();
    draw_date_line();
    attr = headless_attr(3, 30, SEG_MONO);
  });
  EXPECT_EQ(attr, 0x0F);
}

// Only the first draw asks for the date line; after midnight draw_clock must bring the new date by
// itself.
TEST_F(ProgramClock, FirstMinuteAfterMidnightRedrawsTheDate) {
  static std::string before, at_midnight, later;
  run_at("1999-12-31 23:59:59", [] {
    update_now();
    draw_date_line();
    draw_clock();
    before = row3(20, 68);
    // ticks_for rounds up, so the virtual clock has reached midnight for certain and is still well
    // inside the minute 00:00.
    pass_ticks(ticks_for(1));
    update_now();
    draw_clock();
    at_midnight = row3(20, 68);
    // From 00:01 on a pass draws only the clock.
    put_text("mark", screen_pos{3, 30, 7, 0});
    pass_ticks(ticks_for(60));
    update_now();
    draw_clock();
    later = row3(20, 68);
  });
  const std::string gap(5, ' ');  // columns 25 to 29
  EXPECT_EQ(before, "23:59" + gap + date_line("Friday", 46, "December", 55, "31, 1999"));
  EXPECT_EQ(at_midnight, "00:00" + gap + date_line("Saturday", 46, "January", 54, " 1, 2000"));
  EXPECT_EQ(later.substr(0, 5), "00:01");
  // Index 10 is column 30. The mark replaced the first four letters of Saturday, so finding
  // "markrday" proves that the date was not redrawn at 00:01.
  EXPECT_EQ(later.substr(10, 8), "markrday");
}

// The start at 00:00:30 puts both drawing paths to the test, and neither may touch the row while
// the flag is set.
TEST_F(ProgramClock, NothingIsDrawnWhileAPageCoversTheScreen) {
  static std::string row;
  run_at("1989-07-05 00:00:30", [] {
    overlay_active = 1;
    update_now();
    draw_clock();  // at 00:00 this would draw the date too
    draw_date_line();
    row = headless_row_text(3);
  });
  EXPECT_EQ(row, std::string(80, ' '));
}

// Both results start at -1, so the zeros must come from the reset. A day of 0 cannot come from a
// real reading, whose days start at 1.
TEST_F(ProgramClock, ResetClearsTheLastReading) {
  static int32_t now = -1;
  static int mday = -1;
  run_at("1989-07-05 12:00:00", [] {
    update_now();
    program_clock_reset();
    now = clock_now;
    mday = clock_tm.tm_mday;
  });
  EXPECT_EQ(now, 0);
  EXPECT_EQ(mday, 0);
}

}  // namespace
