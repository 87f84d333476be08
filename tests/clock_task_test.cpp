// The clock task: the search for the next due event, the hour shifts of the
// weekly events, and the passes that dispatch, blank, refresh and carry out
// time changes, all on virtual time.
#include "core/clock_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "core/event_ops.h"
#include "core/event_tables.h"
#include "core/state.h"
#include "dispatch_fixture.h"
#include "kernel/sem.h"
#include "platform/headless.h"

namespace {
using namespace dispatch_fixture;

// Starts the machine with neither the clock task nor the executors, so no pass or executor changes
// the tables while the function under test runs.
constexpr layout ALONE = {.clock = false, .executors = false};

// A count of 1 after an event means the system's semaphore was given back.
int16_t sem_units(int16_t system) { return sem_table[system_sem[system]].count; }

class FindNextEvent : public machine_test {};

// 1990-01-01 is a Monday, the base for the weekdays below. The search must look strictly after
// now, so a weekly event at this very second falls a week later, and a time of 86400 counts as
// midnight at the end of its day. With dst 1 the program clock runs an hour ahead: 07:59:59
// becomes 08:59:59, so 09:00:00 is a second away.
TEST_F(FindNextEvent, EarliestOccurrenceAfterNow) {
  struct {
    const char* what;
    const char* now;
    int16_t dst;
    std::vector<event> events;
    // Events count from 1 in the order given, so 0 means that none was found.
    int16_t index;
    const char* due;  // nullptr: nothing found
  } const cases[] = {
      {"a second before",
       "1990-01-01 07:59:59",
       0,
       {weekly(MON, hms(8, 0, 0))},
       1,
       "1990-01-01 08:00:00"},
      {"at the moment: next week",
       "1990-01-01 08:00:00",
       0,
       {weekly(MON, hms(8, 0, 0))},
       1,
       "1990-01-08 08:00:00"},
      {"Wednesday to Sunday",
       "1990-01-03 12:00:00",
       0,
       {weekly(SUN, hms(12, 0, 0))},
       1,
       "1990-01-07 12:00:00"},
      {"Wednesday to Tuesday",
       "1990-01-03 12:00:00",
       0,
       {weekly(TUE, hms(12, 0, 0))},
       1,
       "1990-01-09 12:00:00"},
      {"one-time before next week's",
       "1990-01-01 08:30:00",
       0,
       {weekly(MON, hms(8, 0, 0)), one_time("1990-01-01 09:00:00")},
       2,
       "1990-01-01 09:00:00"},
      {"earliest of several",
       "1990-01-01 08:00:00",
       0,
       {weekly(SUN, hms(9, 0, 0)), weekly(MON, hms(10, 0, 0)), weekly(TUE, hms(7, 0, 0)),
        one_time("1990-01-01 09:00:00"), one_time("1990-01-02 09:00:00")},
       4,
       "1990-01-01 09:00:00"},
      {"tie: the later index",
       "1990-01-01 08:00:00",
       0,
       {weekly(MON, hms(9, 0, 0)), one_time("1990-01-01 09:00:00")},
       2,
       "1990-01-01 09:00:00"},
      {"tie in any order",
       "1990-01-01 08:00:00",
       0,
       {one_time("1990-01-01 09:00:00"), weekly(MON, hms(9, 0, 0))},
       2,
       "1990-01-01 09:00:00"},
      {"24:00 is midnight ending the day",
       "1990-01-06 23:30:00",
       0,
       {weekly(SAT, 86400)},
       1,
       "1990-01-07 00:00:00"},
      {"24:00 just passed",
       "1990-01-07 00:00:30",
       0,
       {weekly(SAT, 86400)},
       1,
       "1990-01-14 00:00:00"},
      {"by the program clock",
       "1990-01-01 07:59:59",
       1,
       {weekly(MON, hms(9, 0, 0))},
       1,
       "1990-01-01 09:00:00"},
      {"past and present one-time events",
       "1990-01-01 08:00:00",
       0,
       {one_time("1990-01-01 07:00:00"), one_time("1990-01-01 08:00:00")},
       0,
       nullptr},
      {"no events", "1990-01-01 08:00:00", 0, {}, 0, nullptr},
  };
  // Static, so the lambda can write them without a capture.
  static int16_t index;
  static int32_t due;
  for (const auto& c : cases) {
    controller_reset();
    dst_active = c.dst;
    set_schedule(1, c.events);
    // Cleared so a result of the case before cannot pass for this one's.
    next_due = 0;
    start(c.now, ALONE, [] {
      index = find_next_event(1);
      due = next_due;
    });
    EXPECT_EQ(index, c.index) << c.what;
    EXPECT_EQ(due, c.due ? calendar(c.due) : DUE_NONE) << c.what;
    machine_stop();
  }
}

class ShiftWeekly : public machine_test {};

struct slot {
  int16_t day;
  int32_t tod;
  // The events of a system get different satellite numbers in these tests, so sat tells where each
  // one went after the reordering.
  int16_t sat;
  // Lets EXPECT_EQ compare whole vectors of slots; the operator<< below prints them when they
  // differ.
  bool operator==(const slot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const slot& s) {
  return os << "{" << s.day << ", " << s.tod << ", " << s.sat << "}";
}
std::vector<slot> slots(int16_t system) {
  std::vector<slot> v;
  // Starts at 1 because record 0 holds the current status, not a scheduled event.
  for (int16_t i = 1; i <= event_count[system]; ++i) {
    const event& e = event_table[system][i];
    v.push_back({e.day, e.tod, e.sat});
  }
  return v;
}

// SAT 23:00 becomes 86400 and stays on Saturday, while SAT 23:30 passes midnight to SUN 00:30 and
// so moves to the front. The one-time event keeps its date and its place at the end, which slots
// shows as day 7 and time 0.
TEST_F(ShiftWeekly, LaterMovesWeeklyEventsAnHourAndKeepsTheOrder) {
  const event once = one_time("1990-01-06 23:30:00", 4);
  set_schedule(1, {weekly(MON, hms(8, 0, 0), 1), weekly(SAT, hms(23, 0, 0), 2),
                   weekly(SAT, hms(23, 30, 0), 3), once});
  // Set to 0 first, so the 1 found afterwards comes from the shift.
  recompute_next[1] = 0;
  start("1990-01-01 12:00:00", ALONE, [] { shift_weekly_later(1); });
  EXPECT_EQ(slots(1), (std::vector<slot>{{SUN, hms(0, 30, 0), 3},
                                         {MON, hms(9, 0, 0), 1},
                                         {SAT, 86400, 2},  // 24:00 of the same day
                                         {7, 0, 4}}));
  EXPECT_EQ(+event_table[1][4].date, +once.date);
  EXPECT_EQ(recompute_next[1], 1);
  EXPECT_EQ(save_pending, 1);
  EXPECT_EQ(event_count[2], 0);
}

// SUN 00:00 goes back to SAT 23:00 and SUN 00:30 to SAT 23:30, from the front of the week to its
// end, so MON 01:00, now 00:00, comes first. The one-time event still follows the weekly ones.
TEST_F(ShiftWeekly, EarlierMovesWeeklyEventsAnHourBackAndKeepsTheOrder) {
  set_schedule(2, {weekly(SUN, 0, 1), weekly(SUN, hms(0, 30, 0), 2), weekly(MON, hms(1, 0, 0), 3),
                   one_time("1990-01-07 00:30:00", 4)});
  recompute_next[2] = 0;
  start("1990-01-01 12:00:00", ALONE, [] { shift_weekly_earlier(2); });
  EXPECT_EQ(slots(2),
            (std::vector<slot>{
                {MON, 0, 3}, {SAT, hms(23, 0, 0), 1}, {SAT, hms(23, 30, 0), 2}, {7, 0, 4}}));
  EXPECT_EQ(recompute_next[2], 1);
  EXPECT_EQ(save_pending, 1);
}

class ClockTask : public machine_test {};

TEST_F(ClockTask, WeeklyEventIsCarriedOutWithinAPassOfItsMoment) {
  set_schedule(1, {weekly(MON, hms(8, 0, 0), 3)});
  start("1990-01-01 07:59:50");
  EXPECT_EQ(next_event[1], 1);
  EXPECT_EQ(due_time[1], calendar("1990-01-01 08:00:00"));
  EXPECT_EQ(due_time[2], DUE_NONE);
  run_until("1990-01-01 07:59:59");
  EXPECT_EQ(current_sat(1), 0);
  run_past("1990-01-01 08:00:00");
  EXPECT_EQ(current_sat(1), 3);
  EXPECT_EQ(at(5, 26, 4), "SAT3");
  EXPECT_EQ(current_dirty[1], 1);
  EXPECT_EQ(sem_units(1), 1);
  passes(1);  // the search after it finds next week's occurrence
  // A weekly event stays in the table after it is carried out.
  EXPECT_EQ(sats(1), (std::vector<int16_t>{3}));
  EXPECT_EQ(due_time[1], calendar("1990-01-08 08:00:00"));
}

TEST_F(ClockTask, OneTimeEventIsCarriedOutAndLeavesTheSchedule) {
  // The one-time event stands second; once it is removed, Tuesday's event at index 1 is the next
  // due.
  set_schedule(1, {weekly(TUE, hms(8, 0, 0), 1), one_time("1990-01-01 08:00:00", 2)});
  start("1990-01-01 07:59:50");
  run_past("1990-01-01 08:00:00");
  EXPECT_EQ(current_sat(1), 2);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1}));
  EXPECT_EQ(events_dirty[1], 1);
  passes(1);
  EXPECT_EQ(next_event[1], 1);
  EXPECT_EQ(due_time[1], calendar("1990-01-02 08:00:00"));
}

// Only the event with the higher index is carried out; by the search after
// it the other's occurrence is no longer in the future.
TEST_F(ClockTask, OfTwoEventsAtOneMomentTheHigherIndexWins) {
  struct {
    const char* what;
    std::vector<event> events;
    std::vector<int16_t> left;
    const char* next_due;
  } const cases[] = {
      {"weekly",
       {weekly(MON, hms(8, 0, 0), 1), weekly(MON, hms(8, 0, 0), 2)},
       {1, 2},
       "1990-01-08 08:00:00"},
      {"one-time",
       {one_time("1990-01-01 08:00:00", 1), one_time("1990-01-01 08:00:00", 2)},
       {1},
       nullptr},
  };
  for (const auto& c : cases) {
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    set_schedule(1, c.events);
    start("1990-01-01 07:59:50");
    run_past("1990-01-01 08:00:00");
    EXPECT_EQ(current_sat(1), 2) << c.what;
    // Cleared so that a late dispatch of the lower index would show: it would put 1 here during
    // the 20 passes.
    event_table[1][0].sat = 0;
    passes(20);
    EXPECT_EQ(current_sat(1), 0) << c.what;  // the other one passed
    EXPECT_EQ(sats(1), c.left) << c.what;
    EXPECT_EQ(due_time[1], c.next_due ? calendar(c.next_due) : DUE_NONE) << c.what;
    EXPECT_EQ(sem_units(1), 1) << c.what;
    machine_stop();
  }
}

// The first occurrence clears the EV_BYPASS mark and changes nothing in the current status; the
// event itself stays. With the mark gone, the occurrence on 1990-01-08 is carried out as usual.
TEST_F(ClockTask, BypassedEventIsSkippedOnceThenCarriedOutAWeekLater) {
  event e = weekly(MON, hms(8, 0, 0), 3);
  e.flags = EV_BYPASS;
  set_schedule(1, {e});
  shown_system = 1;
  start("1990-01-01 07:59:50");
  run_past("1990-01-01 08:00:00");
  EXPECT_EQ(current_sat(1), 0);
  EXPECT_EQ(event_table[1][1].flags & EV_BYPASS, 0);
  EXPECT_EQ(events_dirty[1], 1);
  EXPECT_EQ(current_dirty[1], 0);
  EXPECT_EQ(sem_units(1), 1);
  EXPECT_EQ(at(9, 37, 14), "Event Schedule");  // the list shows the cleared mark
  // Column 77 of the first list row is where draw_list_row puts the asterisk.
  EXPECT_EQ(at(11, 77, 1), " ");
  passes(1);
  EXPECT_EQ(due_time[1], calendar("1990-01-08 08:00:00"));
  run_until("1990-01-08 07:59:59");
  EXPECT_EQ(current_sat(1), 0);
  run_past("1990-01-08 08:00:00");
  EXPECT_EQ(current_sat(1), 3);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{3}));
}

// Both systems have an event at 08:00:00. System 1, disabled, must neither carry out nor delete
// its one-time event, nor raise a dirty flag, while system 2 gets its satellite at the same
// moment.
TEST_F(ClockTask, DisabledScheduleLetsItsEventsPassAndLeavesTheOtherSystemAlone) {
  set_schedule(1, {one_time("1990-01-01 08:00:00", 2)});
  set_schedule(2, {weekly(MON, hms(8, 0, 0), 3)});
  sched_enabled[1] = 0;
  start("1990-01-01 07:59:50");
  run_past("1990-01-01 08:00:00");
  EXPECT_EQ(current_sat(1), 0);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{2}));
  EXPECT_EQ(events_dirty[1] + current_dirty[1], 0);
  EXPECT_EQ(sem_units(1), 1);
  EXPECT_EQ(current_sat(2), 3);
  EXPECT_EQ(sem_units(2), 1);
  run_past("1990-01-01 08:01:00");
  EXPECT_EQ(at(3, 20, 5), "08:01");  // the clock goes on
  // The event that passed stays, but nothing has it due any more, so
  // enabling the schedule again does not carry it out late.
  EXPECT_EQ(due_time[1], DUE_NONE);
  EXPECT_EQ(next_event[1], 0);
  sched_enabled[1] = 1;
  passes(10);
  EXPECT_EQ(current_sat(1), 0);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{2}));
}

// Both one-time events lie before the start at 12:00:00. They are not carried out late, and they
// are not removed either.
TEST_F(ClockTask, OnlyPastEventsLeaveNothingDue) {
  set_schedule(1, {one_time("1990-01-01 11:00:00", 1), one_time("1990-01-01 11:30:00", 2)});
  start("1990-01-01 12:00:00");
  EXPECT_EQ(due_time[1], DUE_NONE);
  EXPECT_EQ(next_event[1], 0);
  passes(10);
  EXPECT_EQ(current_sat(1), 0);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(sem_units(1), 1);
}

// The table changed after the search without a request to search again (a
// keyboard change in the moment between them): the due event is the one
// handed over, found again where it now stands, and an index that no longer
// names an event never reaches the executor.
TEST_F(ClockTask, DueEventIsFoundAgainOrNotHandedOver) {
  const std::vector<event> three = {weekly(TUE, hms(8, 0, 0), 1), weekly(WED, hms(8, 0, 0), 2),
                                    one_time("1990-01-01 12:00:10", 3)};
  {
    SCOPED_TRACE("moved down a place");
    set_schedule(1, three);
    start("1990-01-01 12:00:00");
    ASSERT_EQ(next_event[1], 3);
    // Removing event 1 moves the one-time event from index 3 to 2 while next_event still says 3.
    event_delete(1, event_count[1], event_table[1]);
    event_count[1] -= 1;
    run_past("1990-01-01 12:00:10");
    EXPECT_EQ(current_sat(1), 3);
    EXPECT_EQ(sats(1), (std::vector<int16_t>{2}));
    EXPECT_EQ(sem_units(1), 1);
    machine_stop();
  }
  {
    SCOPED_TRACE("gone");
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    set_schedule(1, three);
    start("1990-01-01 12:00:00");
    ASSERT_EQ(next_event[1], 3);
    // Lowers the count alone: the record at index 3 keeps its contents but is no longer an event.
    event_count[1] = 2;
    run_past("1990-01-01 12:00:10");
    EXPECT_EQ(current_sat(1), 0);
    EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(sem_units(1), 1);
    EXPECT_EQ(current_dirty[1] + events_dirty[1], 0);
    passes(1);
    EXPECT_EQ(due_time[1], calendar("1990-01-02 08:00:00"));
  }
}

// At 02:00 the clock jumps to 03:00, and from then on the program clock runs an hour ahead of the
// platform's. The shift is used up, dat_dirty is raised, and the due time is found again without
// waiting for the event.
TEST_F(ClockTask, ChangeToDaylightSavingTimeMovesTheClockAndTheDueTimes) {
  shift_kind = SHIFT_TO_DST;
  shift_at = calendar("1990-01-01 02:00:00");
  set_schedule(1, {weekly(MON, hms(3, 30, 0), 5)});
  start("1990-01-01 01:59:50");
  EXPECT_EQ(at(3, 20, 5), "01:59");
  run_past("1990-01-01 02:00:00");
  EXPECT_EQ(at(3, 20, 5), "03:00");
  EXPECT_EQ(dst_active, 1);
  EXPECT_EQ(shift_kind, SHIFT_NONE);
  EXPECT_EQ(dat_dirty, 1);
  EXPECT_EQ(due_time[1], calendar("1990-01-01 03:30:00"));  // searched again at once
  // The weekly event keeps its wall-clock time: due at 03:30 of the new clock,
  // 02:30 of the platform's.
  run_until("1990-01-01 02:29:59");
  EXPECT_EQ(current_sat(1), 0);
  run_past("1990-01-01 02:30:00");
  EXPECT_EQ(current_sat(1), 5);
}

// Daylight saving time is on, so the platform's 00:59:50 shows as 01:59. The change at 02:00 of
// the program clock falls on the platform's 01:00, and the clock then goes back to 01:00.
TEST_F(ClockTask, ChangeToStandardTimeSetsTheClockBack) {
  dst_active = 1;
  shift_kind = SHIFT_TO_STANDARD;
  shift_at = calendar("1990-01-01 02:00:00");  // of the program clock
  start("1990-01-01 00:59:50");
  EXPECT_EQ(at(3, 20, 5), "01:59");
  run_past("1990-01-01 01:00:00");
  EXPECT_EQ(at(3, 20, 5), "01:00");
  EXPECT_EQ(dst_active, 0);
  EXPECT_EQ(shift_kind, SHIFT_NONE);
  EXPECT_EQ(dat_dirty, 1);
}

// In the later case SAT 23:00 becomes 24:00, due 1990-01-07 00:00:00, and SAT 23:30 wraps to SUN
// 00:30 at the front. In the earlier case SUN 00:30 wraps back to SAT 23:30 and SAT 23:00 becomes
// 22:00, half an hour after the start and so the next due. dst_active must stay 0, for these
// shifts move events and not the clock.
TEST_F(ClockTask, HourShiftsMoveTheWeeklyEventsOfBothSystems) {
  struct {
    int16_t kind;
    std::vector<event> one, two;
    std::vector<slot> one_after, two_after;
    const char* next_due;
  } const cases[] = {
      {SHIFT_EVENTS_LATER,
       {weekly(SAT, hms(23, 0, 0), 1), weekly(SAT, hms(23, 30, 0), 2),
        one_time("1990-01-07 12:00:00", 3)},
       {weekly(MON, hms(8, 0, 0), 4)},
       {{SUN, hms(0, 30, 0), 2}, {SAT, 86400, 1}, {7, 0, 3}},
       {{MON, hms(9, 0, 0), 4}},
       "1990-01-07 00:00:00"},
      {SHIFT_EVENTS_EARLIER,
       {weekly(SUN, hms(0, 30, 0), 1), weekly(SAT, hms(23, 0, 0), 2)},
       {weekly(MON, hms(8, 0, 0), 4)},
       {{SAT, hms(22, 0, 0), 2}, {SAT, hms(23, 30, 0), 1}},
       {{MON, hms(7, 0, 0), 4}},
       "1990-01-06 22:00:00"},
  };
  for (const auto& c : cases) {
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    set_schedule(1, c.one);
    set_schedule(2, c.two);
    shift_kind = c.kind;
    // The shift falls at the starting moment, so the first pass carries it out.
    shift_at = calendar("1990-01-06 21:30:00");
    start("1990-01-06 21:30:00");
    EXPECT_EQ(slots(1), c.one_after) << c.kind;
    EXPECT_EQ(slots(2), c.two_after) << c.kind;
    EXPECT_EQ(events_dirty[1], 1) << c.kind;
    EXPECT_EQ(events_dirty[2], 1) << c.kind;
    EXPECT_EQ(list_refresh, 1) << c.kind;
    EXPECT_EQ(dat_dirty, 1) << c.kind;
    EXPECT_EQ(shift_kind, SHIFT_NONE) << c.kind;
    EXPECT_EQ(dst_active, 0) << c.kind;
    EXPECT_EQ(due_time[1], calendar(c.next_due)) << c.kind;
    EXPECT_EQ(sem_units(1), 1) << c.kind;
    machine_stop();
  }
}

// start counts as pass 1, so 299 more make 300 with the display still on, and the next one blanks
// it. The count then rests at 301. With the blanker disabled the count runs the same way but the
// display stays on.
TEST_F(ClockTask, ScreenBlanksOnThe301stPassWithoutAKey) {
  struct {
    int16_t enabled;
    bool on_after;
  } const cases[] = {{1, false}, {0, true}};
  for (const auto& c : cases) {
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    blanker_enabled = c.enabled;
    start("1990-01-01 12:00:00");  // pass 1
    passes(299);
    EXPECT_TRUE(headless_display_on()) << c.enabled;
    EXPECT_EQ(idle_count, 300) << c.enabled;
    passes(1);
    EXPECT_EQ(headless_display_on(), c.on_after) << c.enabled;
    EXPECT_EQ(idle_count, 301) << c.enabled;
    passes(5);
    EXPECT_EQ(idle_count, 301) << c.enabled;
    machine_stop();
  }
}

TEST_F(ClockTask, CarriedOutEventLightsTheBlankedScreen) {
  set_schedule(2, {weekly(MON, hms(12, 5, 0), 6)});
  start("1990-01-01 12:00:00");
  // Pass 1 came with start, so these 300 reach the 301st, where the screen blanks.
  passes(300);
  ASSERT_FALSE(headless_display_on());
  run_past("1990-01-01 12:05:00");
  EXPECT_TRUE(headless_display_on());
  EXPECT_EQ(idle_count, 0);
  EXPECT_EQ(current_sat(2), 6);
}

TEST_F(ClockTask, RefreshMessagesRedrawTheStatusLinesFirstAfter120SecondsThenEvery600) {
  start("1990-01-01 12:00:00");
  // Written straight into record 0 with no dirty flag, so it takes a refresh to bring the new
  // satellite to the screen.
  event_table[1][0].sat = 9;
  event_table[2][0].sat = 8;
  idle_count = 299;  // the screen blanks at the next pass and stays dark
  run_until("1990-01-01 12:01:59");
  EXPECT_EQ(at(5, 26, 4), "    ");
  run_past("1990-01-01 12:02:00");
  EXPECT_EQ(at(5, 26, 4), "SAT9");
  EXPECT_EQ(at(6, 26, 4), "SAT8");
  // A refresh redraws without lighting the screen, unlike an event that is carried out.
  EXPECT_FALSE(headless_display_on());
  event_table[1][0].sat = 10;
  run_until("1990-01-01 12:11:59");
  // Just before 12:12:00, 600 seconds after the first refresh, the old name still stands; a fifth
  // column is compared because SAT10 needs it.
  EXPECT_EQ(at(5, 26, 5), "SAT9 ");
  run_past("1990-01-01 12:12:00");
  EXPECT_EQ(at(5, 26, 5), "SAT10");
  EXPECT_FALSE(headless_display_on());
  EXPECT_EQ(save_pending, 0);
  EXPECT_EQ(current_dirty[1] + current_dirty[2] + events_dirty[1] + events_dirty[2], 0);
}

// 1990-01-07 is a Sunday, so crossing midnight changes the weekday, the date and the time
// together. A one-digit day is padded with a blank, hence two blanks before the 8.
TEST_F(ClockTask, DateLineShowsTheNewDayAtMidnight) {
  start("1990-01-07 23:59:50");
  EXPECT_EQ(at(3, 30, 6), "Sunday");
  run_past("1990-01-08 00:00:00");
  EXPECT_EQ(at(3, 20, 5), "00:00");
  EXPECT_EQ(at(3, 30, 7), "Monday ");
  EXPECT_EQ(at(3, 46, 16), "January  8, 1990");
}

}  // namespace
