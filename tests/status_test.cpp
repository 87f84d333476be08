// The status screen on the headless PC: the frame, the current-status lines,
// the event list, the satellite list page and the clear operations.
#include "screens/status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

#include "core/config.h"
#include "core/event_tables.h"
#include "core/message.h"
#include "core/palette.h"
#include "core/program_clock.h"
#include "core/records.h"
#include "core/state.h"
#include "device_harness.h"
#include "kernel/clock.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "platform/headless.h"
#include "platform/rtc.h"
#include "support/test_support.h"
#include "ui/keyboard.h"
#include "ui/video.h"

namespace {

// The function that run() hands to the harness captures nothing, so the test's own body reaches it
// through this global.
std::function<void()> body;
// Room for a whole screen, 80 by 25 cells of two bytes; run() points screen_buffer here.
uint8_t saved_screen[4000];

using test_support::moment;

// Calendar time of a local wall-clock moment, as an event's date holds it.
int32_t calendar(const char* wall) { return static_cast<int32_t>(moment(wall) + 18000); }

std::string blanks(size_t n) { return std::string(n, ' '); }

// Columns first to last of a row: the characters, and the attributes.
std::string cols(int row, int first, int last) {
  // Both columns count from 1 and are included: 26 to 37 is twelve characters from offset 25.
  return headless_row_text(row).substr(first - 1, last - first + 1);
}
// Attributes are packed one to a character, so a run of them compares directly with a std::string
// of the expected byte.
std::string attrs(int row, int first, int last) {
  std::string a;
  for (int col = first; col <= last; ++col) a.push_back(static_cast<char>(headless_attr(row, col)));
  return a;
}

// An 80-column row built from (column, text) pieces on blanks.
struct piece {
  int col;
  std::string text;
};
// Pieces are laid down in order and later ones cover earlier ones, so a blank stretch can come
// first and the texts on it after. A piece that runs past column 80 makes the row longer than 80,
// and the comparison fails.
std::string row_of(std::initializer_list<piece> pieces, char fill = ' ') {
  std::string row(80, fill);
  for (const auto& p : pieces) row.replace(p.col - 1, p.text.size(), p.text);
  return row;
}

// The default colours make attribute 0x17, which differs from the 0x07 of a cleared cell, so
// leftovers show up by colour as well as by character.
void fill_row(int16_t row, char ch, uint8_t fg = 7, uint8_t bg = 1) {
  put_text(std::string(80, ch).c_str(), screen_pos{row, 1, fg, bg});
}
void fill_screen(char ch) {
  for (int16_t row = 1; row <= 25; ++row) fill_row(row, ch);
}

// Satellite n is "BIRD-nn"; satellite 40's name fills its field with no
// terminator.
void name_satellites() {
  for (int16_t i = 1; i < SAT_SLOTS; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "BIRD-%02d", i);
    field_store(satdat[i].name, name);
  }
  // Comes after the loop, which has already given slot 40 an ordinary name; all twelve bytes are
  // overwritten, the terminator included.
  for (int i = 0; i < 12; ++i) satdat[40].name[i] = static_cast<char>('A' + i);
}

// The settings differ from each other so that a swapped field shows: apol, ifbw, vpol and afil are
// printed in that order, as "H N I M". Date, day, time and flags stay zero for the callers to
// fill.
event tuning(int16_t sat) {
  event e{};
  e.sat = sat;
  e.chan = 7;
  e.split = 'U';
  e.rcvr = 5;
  e.band = 'C';
  field_store(e.freq, "3720");
  e.ifbw = 'N';
  e.vpol = 'I';
  e.apol = 'H';
  e.afil = 'M';
  e.asub = 6800;
  return e;
}

// A zero date marks the event as weekly. Day 0 is Sunday and tod counts seconds from midnight, so
// 3723 is 01:02:03.
event weekly(int16_t day, int32_t tod, int16_t sat) {
  event e = tuning(sat);
  e.day = day;
  e.tod = tod;
  return e;
}

// The date holds the whole moment, shifted by 18000 seconds, the five hours from EST to UTC. Day 7
// is no weekday; the list has to work the day's name out from the date.
event one_time(const char* wall, int16_t sat) {
  event e = tuning(sat);
  e.date = calendar(wall);
  e.day = 7;
  return e;
}

// Events start at slot 1, because slot 0 holds the system's current tuning, which the count leaves
// out. Slots above the new count keep what they held.
void set_schedule(int16_t system, std::initializer_list<event> events) {
  int16_t n = 0;
  for (const event& e : events) event_table[system][++n] = e;
  event_count[system] = n;
}

// What main_task sets up before anything is drawn, in the colour palette
// with the direct colour writer. The controller's zone is EST5 whatever the
// host's; the fixture puts the host's back afterwards.
class StatusScreen : public testing::Test {
 protected:
  // Starts a new machine for each call, so a test may call it several times, once per case. State
  // set before the call is subject to the resets below; a case's own settings belong inside the
  // body.
  static void run(std::function<void()> f, const char* wall = "1989-07-05 12:00:00") {
    body = std::move(f);
    machine_config cfg;
    cfg.start_wall = moment(wall);
    const int status = device_harness::run_for(
        [] {
          // The resets come before the body, and the satellite table has to be allocated before it
          // can be named.
          palette_reset();
          video_method = 1;
          state_reset();
          config_reset();
          event_tables_reset();
          program_clock_reset();
          screen_buffer = saved_screen;
          ASSERT_TRUE(satdat_alloc());
          name_satellites();
          // A count of 1 means that nobody holds the file; each redraw must leave it at 1 again.
          file_sem = sem_create(1);
          body();
          satdat_free();
          // Slot 1 is the process running this code, so the sweep starts at 2. It ends the helper
          // processes that tests leave asleep in endless loops.
          for (int16_t p = 2; p < PROC_SLOTS; ++p)
            if (proc_table[p].stack_base != nullptr) proc_kill(p);
          // Process one kills itself last, which ends the run.
          proc_kill(1);
        },
        10000, cfg);
    // A body that blocks for good uses up the limit given to run_for and ends with another status.
    EXPECT_EQ(status, 0);
  }

 private:
  test_support::est5_zone zone_;
};

void expect_cursor(int row, int col) {
  int r, c;
  headless_cursor(&r, &c);
  EXPECT_EQ(r, row);
  EXPECT_EQ(c, col);
}

// ---- the frame ----

TEST_F(StatusScreen, FrameDrawsTitleLabelsRuleCommandFieldDateAndMessage) {
  run([] {
    field_store(system_name[1], "ALPHA1");
    field_store(system_name[2], "BRAVO2");
    // Every cell is filled first, so that anything the frame fails to clear or draw is visible.
    fill_screen('x');
    // Parked away from the command field, so the check at the end sees a cursor the frame itself
    // has moved.
    cursor_to(12, 12);
    draw_status_frame();

    EXPECT_EQ(headless_row_text(1), row_of({{7, "Quenforth Lab Controller Version 2.0"}}));
    EXPECT_EQ(attrs(1, 7, 42), std::string(36, '\x07'));
    EXPECT_EQ(headless_row_text(5), row_of({{1, "Current Status ALPHA1 \xAF"}}));
    EXPECT_EQ(headless_row_text(6), row_of({{1, "Current Status BRAVO2 \xAF"}}));
    for (int row : {5, 6}) {
      // The label with its space takes 15 columns, the six-character name the next 6 in bright
      // white, then a space and the arrow.
      EXPECT_EQ(attrs(row, 1, 15), std::string(15, '\x07')) << row;
      EXPECT_EQ(attrs(row, 16, 21), std::string(6, '\x0F')) << row;
      EXPECT_EQ(attrs(row, 22, 23), std::string(2, '\x07')) << row;
    }
    EXPECT_EQ(headless_row_text(8), std::string(80, '\xCD'));
    // Compares columns 30 to 68 only, the width of the date field.
    EXPECT_EQ(headless_row_text(3).substr(29, 39),
              row_of({{30, "Wednesday"}, {51, "July"}, {56, " 5, 1989"}}).substr(29, 39));
    EXPECT_EQ(attrs(3, 30, 68), std::string(39, '\x0A'));
    EXPECT_EQ(headless_row_text(25), row_of({{1, "Use F9 for Help"}, {58, "Command \xAF"}}));
    // The message field is coloured to column 47, well past the 15 characters of its text.
    EXPECT_EQ(attrs(25, 1, 47), std::string(47, '\x0E'));
    EXPECT_EQ(attrs(25, 58, 75), std::string(18, '\x07'));
    // Everything else was cleared.
    for (int row : {2, 4, 7, 9, 12, 24}) EXPECT_EQ(headless_row_text(row), blanks(80)) << row;
    EXPECT_EQ(attrs(12, 1, 80), std::string(80, '\x07'));
    expect_cursor(25, 68);
  });
}

// ---- the current-status lines ----

TEST_F(StatusScreen, CurrentStatusLineShowsRecordZero) {
  run([] {
    // Slot 0 is the current tuning; the line is drawn from it alone, with no schedule set.
    event_table[1][0] = tuning(3);
    event r = tuning(12);
    r.chan = 24;
    r.rcvr = 10;
    r.split = 'L';
    r.band = 'K';  // not on the line
    r.asub = 62;
    field_store(r.freq, "11950");
    event_table[2][0] = r;
    fill_row(5, 'x');
    fill_row(6, 'x');
    show_current_status(1);
    show_current_status(2);

    // Columns 26 to 79 are the line's; column 80 and the label stay.
    EXPECT_EQ(headless_row_text(5), row_of({{1, std::string(25, 'x')},
                                            {26, blanks(54)},
                                            {26, "BIRD-03"},
                                            {40, "07"},
                                            {42, "U"},
                                            {46, "[3720 MHz]"},
                                            {61, "05"},
                                            {64, "H N I M 6800"},
                                            {80, "x"}}));
    EXPECT_EQ(headless_row_text(6), row_of({{1, std::string(25, 'x')},
                                            {26, blanks(54)},
                                            {26, "BIRD-12"},
                                            {40, "24"},
                                            {42, "L"},
                                            {46, "[11950 MHz]"},
                                            {61, "10"},
                                            {64, "H N I M 62"},
                                            {80, "x"}}));
    EXPECT_EQ(attrs(5, 26, 79), std::string(54, '\x0A'));
    EXPECT_EQ(attrs(5, 80, 80), "\x17");
  });
}

TEST_F(StatusScreen, CurrentStatusTextsWithoutTerminatorEndAtTheirField) {
  run([] {
    event r = tuning(40);
    // Fills all eight bytes of the frequency with no NUL, so a print that didn't stop at the
    // field's width would run on into the next field.
    for (int i = 0; i < 8; ++i) r.freq[i] = static_cast<char>('1' + i);
    event_table[1][0] = r;
    show_current_status(1);
    // The twelve letters end at column 37; 38 and 39 must stay blank before the channel at 40.
    EXPECT_EQ(cols(5, 26, 37), "ABCDEFGHIJKL");
    EXPECT_EQ(cols(5, 38, 39), "  ");
    EXPECT_EQ(cols(5, 46, 60), "[12345678 MHz] ");
  });
}

TEST_F(StatusScreen, SatelliteNumberOutsideTheTableShowsNoName) {
  run([] {
    // One number on each side of the range 1 to 40, one far above it and a negative one. Slot 0
    // exists in the table but is no satellite, so it gets no name either.
    for (int16_t sat : {0, 41, 500, -3}) {
      event_table[1][0] = tuning(sat);
      fill_row(5, 'x');
      show_current_status(1);
      EXPECT_EQ(cols(5, 26, 39), blanks(14)) << sat;
      // A bad satellite number blanks the name only; the rest of the line is still drawn.
      EXPECT_EQ(cols(5, 40, 42), "07U") << sat;
    }
  });
}

TEST_F(StatusScreen, CurrentStatusNotDrawnUnderAPage) {
  run([] {
    event_table[1][0] = tuning(3);
    overlay_active = 1;
    show_current_status(1);
    EXPECT_EQ(headless_row_text(5), blanks(80));
  });
}

// ---- the event list ----

TEST_F(StatusScreen, EmptyScheduleShowsTheHeadingWithCountZero) {
  run([] {
    fill_screen('x');
    draw_event_list();
    EXPECT_EQ(headless_row_text(9), row_of({{1, "Event Schedule Is Enabled "},
                                            {30, " SYS1 "},
                                            {37, "Event Schedule"},
                                            {62, "Events \xAF "},
                                            {72, "0"}}));
    // The label's colour covers 26 columns, the length of the longer "Disabled" text, so the
    // trailing blank is coloured too.
    EXPECT_EQ(attrs(9, 1, 26), std::string(26, '\x30'));
    EXPECT_EQ(attrs(9, 30, 35), std::string(6, '\x0F'));
    EXPECT_EQ(attrs(9, 37, 50), std::string(14, '\x07'));
    EXPECT_EQ(attrs(9, 62, 70), std::string(9, '\x07'));
    EXPECT_EQ(attrs(9, 72, 72), "\x30");
    for (int row = 10; row <= 24; ++row) {
      EXPECT_EQ(headless_row_text(row), blanks(80)) << row;
      EXPECT_EQ(attrs(row, 1, 80), std::string(80, '\x07')) << row;
    }
    // Rows 8 and 25 border the list area and must keep their fill.
    EXPECT_EQ(headless_row_text(8), std::string(80, 'x'));
    EXPECT_EQ(headless_row_text(25), std::string(80, 'x'));
    expect_cursor(25, 68);
  });
}

// Event 1 sits on row 12 - list_first, and the highlight stays on row 17 whatever is there. With
// -5, event 1 is on row 17 and lit; with 3 it would be on row 9, above the list, so only event 3
// shows, on row 11.
TEST_F(StatusScreen, ListFirstPlacesTheEventsAndTheHighlight) {
  struct {
    int16_t list_first;
    int first_row;  // screen row of event 1
  } const cases[] = {{1, 11}, {-5, 17}, {0, 12}, {3, 9}};
  for (const auto& c : cases) {
    static int16_t first;
    static int first_row;
    first = c.list_first;
    first_row = c.first_row;
    run([] {
      set_schedule(1, {weekly(1, 0, 1), weekly(2, 0, 2), weekly(3, 0, 3)});
      list_first[1] = first;
      for (int16_t row = 10; row <= 24; ++row) fill_row(row, 'x');
      draw_event_list();
      for (int row = 11; row <= 23; ++row) {
        // Turns a screen row back into an event number; outside 1 to 3 the row has to be blank.
        const int index = row - first_row + 1;
        if (index >= 1 && index <= 3) {
          char name[12];
          std::snprintf(name, sizeof name, "BIRD-%02d", index);
          EXPECT_EQ(cols(row, 41, 47), name) << first << " row " << row;
          EXPECT_EQ(attrs(row, 41, 41), row == 17 ? "\x0F" : "\x07") << first << " row " << row;
        } else {
          EXPECT_EQ(headless_row_text(row), blanks(80)) << first << " row " << row;
        }
      }
      EXPECT_EQ(headless_row_text(10), blanks(80));
      // The blank after the digit belongs to the count field and clears a longer count.
      EXPECT_EQ(cols(9, 72, 73), "3 ");
    });
  }
}

TEST_F(StatusScreen, WeeklyRowsShowDayTimeAndTuning) {
  run([] {
    // 3723 seconds is 01:02:03, and the bypass flag puts the star in column 77.
    event bypassed = weekly(3, 3723, 3);
    bypassed.flags = EV_BYPASS;
    // 86399 is the last second of a day. Day 7 with a zero date is neither a weekday nor a
    // one-time event, so it reads "Illegal".
    event illegal = weekly(7, 86399, 12);
    illegal.chan = 24;
    illegal.rcvr = 10;
    illegal.split = 'F';
    illegal.band = 'K';
    illegal.asub = 0;
    set_schedule(1, {bypassed, illegal});
    draw_event_list();
    EXPECT_EQ(headless_row_text(11), row_of({{20, "01:02:03"},
                                             {30, "Wednesday"},
                                             {41, "BIRD-03"},
                                             {54, "07U  C 05 H N I M 6800"},
                                             {77, "*"}}));
    EXPECT_EQ(
        headless_row_text(12),
        row_of({{20, "23:59:59"}, {30, "Illegal"}, {41, "BIRD-12"}, {54, "24F  K 10 H N I M 0"}}));
    EXPECT_EQ(attrs(11, 1, 80), std::string(80, '\x07'));
  });
}

TEST_F(StatusScreen, OneTimeRowsShowTheLocalDate) {
  run([] {
    set_schedule(1, {one_time("1989-08-05 14:07:09", 3), one_time("1989-12-25 00:00:00", 4)});
    // With -4, event 1 lands on row 12 + 4 = 16 and event 2 on row 17.
    list_first[1] = -4;  // the second event in the highlighted row
    draw_event_list();
    EXPECT_EQ(headless_row_text(16), row_of({{1, "August"},
                                             {10, " 5, 1989"},
                                             {20, "14:07:09"},
                                             {30, "Saturday"},
                                             {41, "BIRD-03"},
                                             {54, "07U  C 05 H N I M 6800"}}));
    EXPECT_EQ(headless_row_text(17), row_of({{1, "December"},
                                             {10, "25, 1989"},
                                             {20, "00:00:00"},
                                             {30, "Monday"},
                                             {41, "BIRD-04"},
                                             {54, "07U  C 05 H N I M 6800"}}));
    EXPECT_EQ(attrs(17, 1, 1), "\x0F");
    EXPECT_EQ(attrs(16, 1, 1), "\x07");
  });
}

TEST_F(StatusScreen, HeadingColoursFollowThePaletteAndTheScheduleState) {
  struct {
    int16_t video_mode;
    int16_t enabled;
    const char* label;
    uint8_t label_attr, count_attr;
  } const cases[] = {
      {3, 1, "Event Schedule Is Enabled ", 0x30, 0x30},
      {3, 0, "Event Schedule Is Disabled", 0xFC, 0x30},
      {2, 1, "Event Schedule Is Enabled ", 0x70, 0x70},
      {2, 0, "Event Schedule Is Disabled", 0x8F, 0x70},
  };
  for (const auto& c : cases) {
    static int16_t mode, enabled;
    mode = c.video_mode;
    enabled = c.enabled;
    static std::string label, label_attrs, count_attr;
    run([] {
      // The palette is chosen inside the body, since run() has just reset it.
      palette_select(mode);
      sched_enabled[1] = enabled;
      set_schedule(1, {weekly(1, 0, 1)});
      draw_event_list();
      label = cols(9, 1, 26);
      label_attrs = attrs(9, 1, 26);
      count_attr = attrs(9, 72, 72);
    });
    // The texts were copied into statics inside the body, so they can be checked after the machine
    // has ended.
    EXPECT_EQ(label, c.label) << mode << enabled;
    EXPECT_EQ(label_attrs, std::string(26, static_cast<char>(c.label_attr))) << mode << enabled;
    EXPECT_EQ(count_attr, std::string(1, static_cast<char>(c.count_attr))) << mode << enabled;
  }
}

TEST_F(StatusScreen, ScheduleStateRedrawsOnlyTheLabel) {
  run([] {
    set_schedule(1, {weekly(1, 0, 1)});
    draw_event_list();
    sched_enabled[1] = 0;
    show_schedule_state();
    // "Disabled" is one letter longer than "Enabled"; the shorter text is padded to 26 columns so
    // that going back leaves no stray letter.
    EXPECT_EQ(cols(9, 1, 30), "Event Schedule Is Disabled    ");
    sched_enabled[1] = 1;
    show_schedule_state();
    EXPECT_EQ(cols(9, 1, 30), "Event Schedule Is Enabled     ");
  });
}

TEST_F(StatusScreen, ListShowsTheShownSystem) {
  run([] {
    // Twelve events fill rows 11 to 22 and need a two-digit count, so switching to a system with a
    // single event shows whether the old rows and digit are erased.
    set_schedule(1, {weekly(0, 0, 1), weekly(1, 0, 1), weekly(2, 0, 1), weekly(3, 0, 1),
                     weekly(4, 0, 1), weekly(5, 0, 1), weekly(6, 0, 1), weekly(0, 60, 1),
                     weekly(0, 120, 1), weekly(0, 180, 1), weekly(0, 240, 1), weekly(0, 300, 1)});
    set_schedule(2, {weekly(5, 0, 9)});
    draw_event_list();
    EXPECT_EQ(cols(9, 72, 74), "12 ");
    shown_system = 2;
    draw_event_list();
    EXPECT_EQ(cols(9, 30, 35), " SYS2 ");
    EXPECT_EQ(cols(9, 72, 74), "1  ");  // the longer count is gone
    EXPECT_EQ(cols(11, 30, 47), "Friday     BIRD-09");
    for (int row = 12; row <= 23; ++row) EXPECT_EQ(headless_row_text(row), blanks(80)) << row;
  });
}

TEST_F(StatusScreen, ListNotDrawnOverAnEditorOrAPage) {
  for (int16_t* flag : {&editor_active, &overlay_active}) {
    static int16_t* owner;
    // Passed on through a static because the flag must be raised after the resets in run().
    owner = flag;
    run([] {
      set_schedule(1, {weekly(1, 0, 1)});
      *owner = 1;
      draw_event_list();
      for (int row = 9; row <= 24; ++row) EXPECT_EQ(headless_row_text(row), blanks(80)) << row;
      // Leaving early must not keep the semaphore, or the next redraw would wait for good.
      EXPECT_EQ(sem_count(file_sem), 1);
    });
  }
}

// A redraw waits for a file write (or another redraw) to finish, and draws
// nothing while it waits.
int16_t redraws_done = 0;
// Draws once, then sleeps for good instead of returning; the sweep in run() ends it.
[[noreturn]] void redraw_process() {
  draw_event_list();
  ++redraws_done;
  for (;;) proc_sleep(1000);
}

TEST_F(StatusScreen, RedrawHoldsTheFileSemaphore) {
  run([] {
    redraws_done = 0;
    set_schedule(1, {weekly(1, 0, 1)});
    sem_wait(file_sem);  // as a file write does
    proc_create(redraw_process, 1024, 2);
    // The first process created after process one gets slot 2. It runs as soon as it is resumed,
    // up to the semaphore, so its state can be checked on the next line.
    proc_resume(2);
    EXPECT_EQ(proc_get_state(2), PR_WAITING);
    EXPECT_EQ(headless_row_text(9), blanks(80));
    sem_signal(file_sem);
    // The signal lets the waiting redraw run to its end before this line, so no sleep is needed.
    EXPECT_EQ(redraws_done, 1);
    EXPECT_EQ(cols(9, 37, 50), "Event Schedule");
    EXPECT_EQ(cols(11, 41, 47), "BIRD-01");
    EXPECT_EQ(sem_count(file_sem), 1);
  });
}

TEST_F(StatusScreen, ScreenModeIsStoredAndEveryModeShowsTheList) {
  for (int16_t mode : {1, 2, 3}) {
    static int16_t m;
    m = mode;
    run([] {
      set_schedule(1, {weekly(1, 0, 1)});
      // Moves the cursor away from the command field, so that the check below shows it was put
      // back.
      cursor_to(3, 3);
      show_screen_mode(m);
      EXPECT_EQ(screen_mode, m);
      EXPECT_EQ(cols(9, 37, 50), "Event Schedule") << m;
      EXPECT_EQ(cols(11, 41, 47), "BIRD-01") << m;
      expect_cursor(25, 68);
    });
  }
}

TEST_F(StatusScreen, EventsLabelAndCountAlone) {
  run([] {
    // Only the count is set, with no events in the table: the label reads the count and nothing
    // else.
    event_count[1] = 127;
    show_events_label();
    // The space after \xAF also ends the hex escape; a hex digit directly behind it would be read
    // as part of the number.
    EXPECT_EQ(cols(9, 62, 74), "Events \xAF  127");
    EXPECT_EQ(attrs(9, 72, 74), "\x30\x30\x30");
  });
}

// ---- the satellite list page ----

// Changes System One's current tuning while the page is up, as an executor
// would, then types an extended key (Down).
std::string page_rows[26];
// The starting values are the opposite of what the page should give, so a helper process that
// never ran fails the checks.
int16_t page_overlay = -1;
bool page_cursor_visible = true;
[[noreturn]] void executor_like() {
  // The page blocks its caller until a key comes, so this process sleeps first to let it be drawn,
  // then looks at it from outside.
  proc_sleep(5);
  // The page is recorded before the three drawing calls below, each of which has to leave it
  // untouched while the overlay is up.
  for (int row = 1; row <= 25; ++row) page_rows[row] = headless_row_text(row);
  page_overlay = overlay_active;
  page_cursor_visible = headless_cursor_visible();
  event_table[1][0] = tuning(9);
  show_current_status(1);
  set_schedule(1, {weekly(2, 0, 9)});
  draw_event_list();
  show_message(STYLE_ALERT, MSG_WORKING);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(headless_row_text(row), page_rows[row]) << "row " << row << " drawn on the page";
  // Sent last, after the rows are compared, because the key takes the page down.
  headless_extended_key(80);
  for (;;) proc_sleep(1000);
}

TEST_F(StatusScreen, SatelliteListPageShowsFortyNamesAndRestoresTheScreen) {
  run([] {
    event_table[1][0] = tuning(3);
    set_schedule(1, {weekly(1, 0, 1)});
    draw_status_frame();
    show_screen_mode(1);
    show_current_status(1);
    show_current_status(2);
    // Index 0 is unused, so rows keep their screen numbers. Characters and attributes are saved
    // apart, as both must come back.
    std::string before[26], before_attrs[26];
    for (int row = 1; row <= 25; ++row) {
      before[row] = headless_row_text(row);
      before_attrs[row] = attrs(row, 1, 80);
    }
    // Created before the page opens, because the call below doesn't return until this process
    // types its key.
    proc_create(executor_like, 1024, 2);
    proc_resume(2);
    satellite_list_page();

    EXPECT_EQ(page_overlay, 1);
    EXPECT_FALSE(page_cursor_visible);
    EXPECT_EQ(page_rows[1], row_of({{30, "Satellite List"}}));
    EXPECT_EQ(page_rows[2], blanks(80));
    // Satellite n is on row n + 2 in the left half and on row n - 18 in the right: 10 and 30 share
    // row 12, 20 and 40 row 22.
    EXPECT_EQ(page_rows[3], row_of({{11, "01"}, {15, "BIRD-01"}, {51, "21"}, {55, "BIRD-21"}}));
    EXPECT_EQ(page_rows[12], row_of({{11, "10"}, {15, "BIRD-10"}, {51, "30"}, {55, "BIRD-30"}}));
    EXPECT_EQ(page_rows[22],
              row_of({{11, "20"}, {15, "BIRD-20"}, {51, "40"}, {55, "ABCDEFGHIJKL"}}));
    EXPECT_EQ(page_rows[23], blanks(80));
    EXPECT_EQ(page_rows[25], row_of({{1, "Press any key to continue"}}));

    // The screen as it was, the old tuning included, until the next redraw.
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(headless_row_text(row), before[row]) << row;
      EXPECT_EQ(attrs(row, 1, 80), before_attrs[row]) << row;
    }
    EXPECT_EQ(overlay_active, 0);
    EXPECT_TRUE(headless_cursor_visible());
    EXPECT_EQ(key_waiting(), 0);  // the Down key's second code went with it
    // The tuning changed under the page was stored but not drawn; this redraw brings it out.
    show_current_status(1);
    EXPECT_EQ(cols(5, 26, 32), "BIRD-09");
  });
}

// ---- the clear operations ----

TEST_F(StatusScreen, ClearOperationsBlankTheirRowsOnly) {
  // Each case names the first and last row it may blank. List rows are offset by 10: row 1 is
  // screen row 11, row 13 is 23, and 0 reaches the line under the heading.
  struct {
    void (*clear)();
    int top, bottom;
  } const cases[] = {
      {clear_screen_all, 1, 25},
      {clear_list_area, 9, 24},
      {clear_list_body, 10, 24},
      {[] { clear_list_row(1); }, 11, 11},
      {[] { clear_list_row(13); }, 23, 23},
      {[] { clear_list_row(0); }, 10, 10},
  };
  for (const auto& c : cases) {
    static void (*clear)();
    static int top, bottom;
    clear = c.clear;
    top = c.top;
    bottom = c.bottom;
    run([] {
      fill_screen('x');
      clear();
      for (int row = 1; row <= 25; ++row) {
        // Both sides are checked: rows inside turn to blanks in 0x07, rows outside keep the 'x' in
        // 0x17.
        const bool cleared = row >= top && row <= bottom;
        EXPECT_EQ(headless_row_text(row), std::string(80, cleared ? ' ' : 'x'))
            << top << "-" << bottom << " row " << row;
        EXPECT_EQ(attrs(row, 1, 80), std::string(80, cleared ? '\x07' : '\x17'))
            << top << "-" << bottom << " row " << row;
      }
    });
  }
}

}  // namespace
