// The system executors, handed events by process 1 playing the clock task:
// it takes the system's system_sem and sends the index with a forced message.
#include "core/executor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/event_tables.h"
#include "core/palette.h"
#include "core/state.h"
#include "dispatch_fixture.h"
#include "kernel/msg.h"
#include "kernel/sem.h"
#include "platform/headless.h"
#include "ui/video.h"

namespace {
using namespace dispatch_fixture;

// Hands chosen events straight to the executor processes and checks what they leave in the event
// tables, the dirty flags, the semaphore and on the screen. A test fills the tables first, then
// starts the machine without the clock, so that it alone decides which index is sent. hand_over
// takes no arguments and reads file-level variables instead, which must be set before the start.
// Slot 0 of a system's table holds the current tuning, and its schedule begins at slot 1.
constexpr layout EXECUTORS_ONLY = {.clock = false, .executors = true};

int16_t sent_system, sent_index;
int16_t sem_after;  // system_sem's count once the executor is done

// The executor gives back the semaphore taken here, so the count read right after the send is 1
// only if the executor has finished before msg_send_force returns. System 1 is served by process
// 3, system 2 by process 4.
void hand_over() {
  sem_wait(system_sem[sent_system]);
  msg_send_force(static_cast<int16_t>(sent_system + 2), sent_index);
  sem_after = sem_count(system_sem[sent_system]);
}

class Executor : public machine_test {
 protected:
  void carry_out(int16_t system, int16_t index) {
    sent_system = system;
    sent_index = index;
    // A value other than the expected 1, so a run that stops before hand_over's last line cannot
    // pass on the count of an earlier round.
    sem_after = -2;
    start("1990-01-01 12:00:00", EXECUTORS_ONLY, hand_over);
  }
  // Record 0 with values of its own in the fields that are not the tuning.
  static event marked_current() {
    event r = tuned(9, 30, "11950");
    r.date = 123456;
    r.tod = 4321;
    r.day = 3;
    r.resv1 = 11;
    r.resv2 = 22;
    r.flags = 5;
    return r;
  }
  // The unary plus gives the macro a promoted copy of the field, so char-sized fields are compared
  // and printed as numbers and no reference is bound to the record's own member.
  static void expect_tuning_of(const event& r, const event& e) {
    EXPECT_EQ(+r.sat, +e.sat);
    EXPECT_EQ(+r.chan, +e.chan);
    EXPECT_EQ(+r.split, +e.split);
    EXPECT_STREQ(field_text(r.freq).text, field_text(e.freq).text);
    EXPECT_EQ(+r.rcvr, +e.rcvr);
    EXPECT_EQ(+r.band, +e.band);
    EXPECT_EQ(+r.ifbw, +e.ifbw);
    EXPECT_EQ(+r.vpol, +e.vpol);
    EXPECT_EQ(+r.apol, +e.apol);
    EXPECT_EQ(+r.afil, +e.afil);
    EXPECT_EQ(+r.asub, +e.asub);
  }
  // Valid only if slot 0 was filled from marked_current before the run. Copying the whole event
  // over slot 0 instead of just its tuning would fail here.
  static void expect_own_fields_kept(const event& r) {
    const event m = marked_current();
    EXPECT_EQ(+r.date, +m.date);
    EXPECT_EQ(+r.tod, +m.tod);
    EXPECT_EQ(+r.day, +m.day);
    EXPECT_EQ(+r.resv1, +m.resv1);
    EXPECT_EQ(+r.resv2, +m.resv2);
    EXPECT_EQ(+r.flags, +m.flags);
  }
};

TEST_F(Executor, WeeklyEventBecomesTheCurrentTuningAndStays) {
  event e = weekly(TUE, hms(8, 0, 0), 3, "3720");
  e.chan = 12;
  e.split = 'L';
  e.rcvr = 4;
  e.band = 'C';
  e.ifbw = 'W';
  e.vpol = 'N';
  e.apol = 'V';
  e.afil = 'N';
  e.asub = 7500;
  event_table[1][0] = marked_current();
  // e stands third and so lands in slot 3, the index sent below.
  set_schedule(1, {weekly(MON, 1, 1), weekly(MON, 2, 2), e});
  idle_count = 301;
  carry_out(1, 3);
  const event& r = event_table[1][0];
  expect_tuning_of(r, e);
  expect_own_fields_kept(r);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3}));
  // A weekly event changes slot 0 but not the list, so only the current tuning is marked for
  // saving.
  EXPECT_EQ(current_dirty[1], 1);
  EXPECT_EQ(events_dirty[1], 0);
  EXPECT_EQ(save_pending, 1);
  EXPECT_EQ(sem_after, 1);
  EXPECT_EQ(idle_count, 0);
  EXPECT_EQ(at(5, 26, 4), "SAT3");
  EXPECT_EQ(at(5, 40, 3), "12L");
  EXPECT_EQ(at(5, 46, 10), "[3720 MHz]");
  EXPECT_EQ(at(5, 72, 4), "7500");
  EXPECT_EQ(at(6, 26, 10), std::string(10, ' '));  // System Two's line is not touched
}

TEST_F(Executor, CarriedOutEventLightsABlankedScreen) {
  set_schedule(2, {weekly(MON, 1, 1)});
  sent_system = 2;
  sent_index = 1;
  start("1990-01-01 12:00:00", EXECUTORS_ONLY, [] {
    video_off();
    hand_over();
  });
  EXPECT_TRUE(headless_display_on());
  EXPECT_EQ(current_sat(2), 1);
}

TEST_F(Executor, ShorterFrequencyLeavesNoTraceOfALongerOne) {
  event_table[1][0] = marked_current();  // "11950"
  set_schedule(1, {weekly(MON, 1, 2, "3720")});
  carry_out(1, 1);
  // The terminator has to be copied too: four characters written over "11950" without it would
  // read "37200".
  EXPECT_STREQ(event_table[1][0].freq, "3720");
  // The old text "[11950 MHz]" is one column longer than the new one, so the blanks after the
  // bracket are checked as well.
  EXPECT_EQ(at(5, 46, 14), "[3720 MHz]    ");
}

TEST_F(Executor, OneTimeEventInTheMiddleOfTenLeavesTheSchedule) {
  std::vector<event> ten;
  for (int16_t k = 1; k <= 4; ++k) ten.push_back(weekly(k, hms(8, 0, 0), k));
  const char* dates[] = {"1990-01-02 08:00:00", "1990-01-03 08:00:00", "1990-01-04 08:00:00",
                         "1990-01-05 08:00:00", "1990-01-06 08:00:00", "1990-01-07 08:00:00"};
  for (int16_t k = 0; k < 6; ++k) ten.push_back(one_time(dates[k], static_cast<int16_t>(5 + k)));
  event_table[2][0] = marked_current();
  set_schedule(2, ten);
  // Index 6 is the sixth event of the list, ten[5], with satellite 6.
  const event removed = ten[5];
  shown_system = 1;
  carry_out(2, 6);
  expect_tuning_of(event_table[2][0], removed);
  expect_own_fields_kept(event_table[2][0]);
  EXPECT_EQ(sats(2), (std::vector<int16_t>{1, 2, 3, 4, 5, 7, 8, 9, 10}));
  // Removing the event marks the schedule, not the current tuning, although slot 0 has changed
  // too.
  EXPECT_EQ(events_dirty[2], 1);
  EXPECT_EQ(current_dirty[2], 0);
  EXPECT_EQ(save_pending, 1);
  EXPECT_EQ(sem_after, 1);
  EXPECT_EQ(sats(1), std::vector<int16_t>{});  // System One is not touched
  EXPECT_EQ(events_dirty[1] + current_dirty[1], 0);
  EXPECT_EQ(at(6, 26, 4), "SAT6");
}

// The list is redrawn only when the removed event stood in one of its 13 rows.
TEST_F(Executor, ListIsRedrawnWhenTheRemovedEventWasShown) {
  // Event 5 is removed. A list starting at -7 shows it in its last row (-7 + 12 = 5), one starting
  // at -8 ends at 4, and one starting at 6 begins past it. In the last case the other system is on
  // display.
  struct {
    int16_t shown;
    int16_t first;
    bool drawn;
  } const cases[] = {
      {1, 1, true}, {1, 5, true}, {1, -7, true}, {1, -8, false}, {1, 6, false}, {2, 1, false},
  };
  for (const auto& c : cases) {
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    set_schedule(1, {weekly(MON, 1, 1), weekly(MON, 2, 2), weekly(MON, 3, 3), weekly(MON, 4, 4),
                     one_time("1990-01-02 08:00:00", 5), one_time("1990-01-03 08:00:00", 6)});
    shown_system = c.shown;
    list_first[1] = c.first;
    carry_out(1, 5);
    const bool drawn = at(9, 37, 14) == "Event Schedule";
    EXPECT_EQ(drawn, c.drawn) << c.shown << " " << c.first;
    if (drawn) {
      EXPECT_EQ(at(9, 72, 1), "5");  // the new count
    }
    EXPECT_EQ(event_count[1], 5);
    machine_stop();
  }
}

TEST_F(Executor, RefreshRedrawsTheStatusLineOnly) {
  static int16_t sent;
  event_table[1][0] = marked_current();
  set_schedule(1, {weekly(MON, 1, 1)});
  idle_count = 301;
  // Index 0 asks for a redraw and is sent without taking the semaphore. The screen is blanked
  // first to show that a refresh neither lights it nor resets idle_count.
  start("1990-01-01 12:00:00", EXECUTORS_ONLY, [] {
    video_off();
    sent = msg_send(3, 0);
  });
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(at(5, 26, 4), "SAT9");
  EXPECT_EQ(at(5, 46, 11), "[11950 MHz]");
  EXPECT_FALSE(headless_display_on());
  EXPECT_EQ(idle_count, 301);
  EXPECT_EQ(save_pending, 0);
  EXPECT_EQ(current_dirty[1] + events_dirty[1], 0);
  EXPECT_EQ(current_sat(1), 9);
}

TEST_F(Executor, IndexOutsideTheScheduleChangesNothingAndReleasesTheTable) {
  // With two events in the schedule, 3 is the first index past its end.
  for (int16_t index : {-1, 3, 128, 32767}) {
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    set_schedule(1, {weekly(MON, 1, 1), one_time("1990-01-02 08:00:00", 2)});
    event before[EVENT_SLOTS];
    // The snapshot spans all EVENT_SLOTS records, so a stray write to an unused slot is noticed
    // too.
    std::memcpy(before, event_table[1], sizeof before);
    idle_count = 50;
    carry_out(1, index);
    EXPECT_EQ(std::memcmp(before, event_table[1], sizeof before), 0) << index;
    EXPECT_EQ(event_count[1], 2) << index;
    EXPECT_EQ(sem_after, 1) << index;
    EXPECT_EQ(save_pending, 0) << index;
    EXPECT_EQ(current_dirty[1] + events_dirty[1], 0) << index;
    EXPECT_EQ(idle_count, 50) << index;
    machine_stop();
  }
}

TEST_F(Executor, CarriedOutUnderAFullScreenPageDrawsNothing) {
  set_schedule(1, {weekly(MON, 1, 4)});
  // Only the drawing is held back: the tuning must still reach slot 0.
  overlay_active = 1;
  carry_out(1, 1);
  EXPECT_EQ(current_sat(1), 4);
  EXPECT_EQ(at(5, 26, 20), std::string(20, ' '));
}

}  // namespace
