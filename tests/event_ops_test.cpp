// The order of a schedule, the removal of one event, the Del key's confirmed
// removal and the purge of past one-time events at start-up.
#include "core/event_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/config.h"
#include "core/event_tables.h"
#include "core/program_clock.h"
#include "core/state.h"
#include "dispatch_fixture.h"
#include "kernel/clock.h"
#include "kernel/sem.h"
#include "platform/headless.h"
#include "ui/keyboard.h"

namespace {
using namespace dispatch_fixture;

// Neither the clock task nor the executors run, so only process 1 changes the tables.
constexpr layout ALONE = {.clock = false, .executors = false};

// One-time events carry day 7, one above Saturday's 6. The satellite numbers serve as names:
// Monday 7:30 (5) comes before Monday 9:00 (3), then Friday (1), then the two dated events, 1989
// before 1990.
TEST(EventSort, WeeklyByDayAndTimeThenOneTimeByDate) {
  set_schedule(1, {weekly(FRI, hms(10, 0, 0), 1), one_time("1990-01-02 08:00:00", 2),
                   weekly(MON, hms(9, 0, 0), 3), one_time("1989-12-31 23:00:00", 4),
                   weekly(MON, hms(7, 30, 0), 5)});
  event_sort(event_table[1], event_count[1]);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{5, 3, 1, 4, 2}));
  event_tables_reset();
}

// A time of 86400 stays with its own day: Saturday 24:00 sorts after Saturday 23:59:59, which is
// 86399, and does not wrap round to Sunday 0.
TEST(EventSort, EqualEventsKeepTheirPlacesAndNothingOutsideMoves) {
  struct {
    const char* what;
    std::vector<event> events;
    std::vector<int16_t> order;
  } const cases[] = {
      {"empty", {}, {}},
      {"one", {weekly(SAT, hms(23, 0, 0), 1)}, {1}},
      {"equal weekly keep places",
       {weekly(MON, hms(9, 0, 0), 1), weekly(SUN, hms(9, 0, 0), 2), weekly(MON, hms(9, 0, 0), 3),
        weekly(MON, hms(9, 0, 0), 4)},
       {2, 1, 3, 4}},
      {"equal one-time keep places",
       {one_time("1990-02-01 10:00:00", 1), one_time("1990-01-01 10:00:00", 2),
        one_time("1990-02-01 10:00:00", 3)},
       {2, 1, 3}},
      {"24:00 after a later shift is the last of its day",
       {weekly(SAT, 86400, 1), weekly(SAT, hms(23, 59, 59), 2), weekly(SUN, 0, 3)},
       {3, 2, 1}},
      {"already sorted",
       {weekly(SUN, 0, 1), weekly(SAT, hms(12, 0, 0), 2), one_time("1990-01-01 00:00:00", 3)},
       {1, 2, 3}},
  };
  for (const auto& c : cases) {
    event_tables_reset();
    const event guard = weekly(TUE, 1, 99);
    const event current = event_table[1][0];
    set_schedule(1, c.events);
    // The guard sits in the first slot past the count and the current tuning in slot 0, so a sort
    // that strays by one place at either end disturbs one of them.
    event_table[1][c.events.size() + 1] = guard;
    event_sort(event_table[1], event_count[1]);
    EXPECT_EQ(sats(1), c.order) << c.what;
    EXPECT_EQ(std::memcmp(&event_table[1][0], &current, sizeof(event)), 0) << c.what;
    EXPECT_TRUE(event_same(event_table[1][c.events.size() + 1], guard)) << c.what;
  }
  event_tables_reset();
}

// event_delete moves the events but leaves the count to the caller, who must lower it afterwards.
// Removing 3 of 5 copies slots 4 and 5 into 3 and 4, and slot 5 keeps its old content.
TEST(EventDelete, LaterEventsMoveDownOnePlace) {
  event_tables_reset();
  set_schedule(1, {weekly(MON, 1, 1), weekly(MON, 2, 2), weekly(MON, 3, 3), weekly(MON, 4, 4),
                   weekly(MON, 5, 5)});
  const event current = event_table[1][0];
  event_delete(3, event_count[1], event_table[1]);
  event_count[1] -= 1;
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2, 4, 5}));
  EXPECT_EQ(std::memcmp(&event_table[1][0], &current, sizeof(event)), 0);
  EXPECT_EQ(+event_table[1][5].sat, 5);  // no longer part of the schedule
  event_tables_reset();
}

TEST(EventDelete, IndexOutsideTheScheduleRemovesNothing) {
  // Index 0 is the current tuning and no part of the schedule, and 4 is the first place past the
  // count of 3. The comparison covers the whole table, so a write to an unused slot shows too.
  for (int16_t i : {-1, 0, 4, 200}) {
    event_tables_reset();
    set_schedule(1, {weekly(MON, 1, 1), weekly(MON, 2, 2), weekly(MON, 3, 3)});
    event before[EVENT_SLOTS];
    std::memcpy(before, event_table[1], sizeof before);
    event_delete(i, event_count[1], event_table[1]);
    EXPECT_EQ(std::memcmp(before, event_table[1], sizeof before), 0) << i;
  }
  event_tables_reset();
}

// The arguments are the table, its count, the old place and the event sought. The result is a
// place from 1 up, which leaves 0 free to mean that the event is gone.
TEST(EventLocate, FindsTheSameEventNearestItsOldPlace) {
  event_tables_reset();
  event bypassed = weekly(TUE, 7, 7);
  bypassed.flags = EV_BYPASS;
  set_schedule(
      1, {weekly(MON, 1, 1), weekly(MON, 2, 2), weekly(MON, 3, 3), bypassed, weekly(MON, 3, 3)});
  event plain = bypassed;
  plain.flags = 0;
  EXPECT_EQ(event_locate(event_table[1], 5, 5, plain), 4);  // the bypass bit aside
  // Places 3 and 5 hold equal events, each one step from 4; the lower place wins the tie.
  EXPECT_EQ(event_locate(event_table[1], 5, 4, weekly(MON, 3, 3)), 3);
  // The old place may lie past the end of the schedule, as it does when the table has shrunk
  // since; the search still finds the nearest match, at 5.
  EXPECT_EQ(event_locate(event_table[1], 5, 6, weekly(MON, 3, 3)), 5);
  EXPECT_EQ(event_locate(event_table[1], 5, 2, weekly(MON, 1, 1)), 1);
  EXPECT_EQ(event_locate(event_table[1], 5, 3, weekly(MON, 9, 9)), 0);
  EXPECT_EQ(event_locate(event_table[1], 4, 5, weekly(MON, 3, 3)), 3);  // 5 is past the count
  event_tables_reset();
}

class PurgePastEvents : public machine_test {};

// The events to remove stand next to each other, two in system 1 and three in system 2, so a loop
// that stepped on after a removal would miss the one that moved into the freed place.
TEST_F(PurgePastEvents, RemovesOnlyOneTimeEventsBeforeTheProgramClockAndMarksTheFile) {
  set_schedule(1, {weekly(MON, hms(8, 0, 0), 1), one_time("1989-12-31 10:00:00", 2),
                   one_time("1990-01-01 11:59:59", 3), one_time("1990-01-01 12:00:00", 4),
                   one_time("1990-01-01 12:00:01", 5), one_time("1990-01-05 12:00:00", 6)});
  set_schedule(2, {one_time("1989-01-01 00:00:00", 7), one_time("1989-06-01 00:00:00", 8),
                   one_time("1989-09-01 00:00:00", 9), one_time("1991-01-01 00:00:00", 10)});
  start("1990-01-01 12:00:00", ALONE, [] {
    purge_past_events(1);
    purge_past_events(2);
  });
  // An event at the very moment of the start is not past.
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 4, 5, 6}));
  EXPECT_EQ(sats(2), (std::vector<int16_t>{10}));
  EXPECT_EQ(events_dirty[1], 1);
  EXPECT_EQ(events_dirty[2], 1);
  // Five events went, but the count rises once for each changed schedule.
  EXPECT_EQ(save_pending, 2);
}

TEST_F(PurgePastEvents, NothingPastMarksNothing) {
  set_schedule(1, {weekly(SUN, 0, 1), one_time("1990-01-01 12:00:00", 2)});
  start("1990-01-01 12:00:00", ALONE, [] { purge_past_events(1); });
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(events_dirty[1], 0);
  EXPECT_EQ(save_pending, 0);
}

// At 12:00 platform time the program clock shows 13:00, so the event of 12:30 is past, while the
// one at exactly 13:00 stays.
TEST_F(PurgePastEvents, ComparesWithTheProgramClock) {
  dst_active = 1;  // the program clock is an hour ahead of the platform's
  set_schedule(1, {one_time("1990-01-01 12:30:00", 1), one_time("1990-01-01 13:00:00", 2)});
  start("1990-01-01 12:00:00", ALONE, [] { purge_past_events(1); });
  EXPECT_EQ(sats(1), (std::vector<int16_t>{2}));
}

// The Del key, with the clock task and the executors running while the
// question is open.
class DeleteHighlighted : public machine_test {
 protected:
  // Static, so that the lambda run as process 1 can set them without capturing anything.
  static inline bool finished = false;
  static inline int16_t left_over = 0;  // a key still waiting after the answer

  // start returns once every process waits, which leaves delete_highlighted waiting for its answer
  // with the question on the screen.
  void ask(const char* moment) {
    finished = false;
    start(moment, {}, [] {
      delete_highlighted();
      finished = true;
      left_over = key_waiting();
    });
  }
  // Both messages fill 23 columns; the trailing blanks of the help line show that no letter of the
  // question is left.
  std::string message() { return at(25, 1, 23); }
};

std::vector<event> eight_events() {
  // The highlighted row (list_first 1) holds event 7.
  return {weekly(MON, hms(8, 0, 0), 1),       weekly(TUE, hms(8, 0, 0), 2),
          weekly(WED, hms(8, 0, 0), 3),       weekly(THU, hms(8, 0, 0), 4),
          one_time("1990-01-01 12:00:05", 5), one_time("1990-01-02 12:00:00", 6),
          one_time("1990-01-03 12:00:00", 7), one_time("1990-01-04 12:00:00", 8)};
}

TEST_F(DeleteHighlighted, OnlyYesRemovesTheHighlightedEvent) {
  struct {
    const char* what;
    bool extended;
    uint8_t key;
    bool removed;
  } const cases[] = {
      {"y", false, 'y', true},   {"Y", false, 'Y', true},  {"n", false, 'n', false},
      {"Esc", false, 27, false}, {"Del", true, 83, false}, {"Enter", false, 13, false},
  };
  for (const auto& c : cases) {
    // The cases share one test and so one SetUp; each needs fresh tables here and a stopped
    // machine at its end before the next can start.
    controller_reset();
    ASSERT_TRUE(satdat_alloc());
    set_schedule(1, {weekly(MON, hms(8, 0, 0), 1), weekly(TUE, hms(8, 0, 0), 2),
                     weekly(WED, hms(8, 0, 0), 3)});
    // The highlighted event is list_first + 6: -3 gives event 3, and 1 gives event 7.
    list_first[1] = -3;  // event 3 highlighted
    ask("1990-01-01 12:00:00");
    EXPECT_EQ(message(), "Are You SURE ?? ( Y/N )") << c.what;
    EXPECT_FALSE(finished) << c.what;
    // Taken before the key, so that only what the answer itself adds is compared.
    const int16_t pending = save_pending;
    if (c.extended)
      headless_extended_key(c.key);
    else
      headless_key(c.key);
    // Two ticks are enough to handle the key but end before the next clock pass, which would clear
    // the recompute_next checked below.
    run(2);
    EXPECT_TRUE(finished) << c.what;
    EXPECT_EQ(message(), "Use F9 for Help        ") << c.what;
    if (c.removed) {
      EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2})) << c.what;
      EXPECT_EQ(events_dirty[1], 1) << c.what;
      EXPECT_EQ(save_pending, pending + 1) << c.what;
      EXPECT_EQ(recompute_next[1], 1) << c.what;
    } else {
      EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3})) << c.what;
      EXPECT_EQ(events_dirty[1], 0) << c.what;
      EXPECT_EQ(save_pending, pending) << c.what;
      EXPECT_EQ(recompute_next[1], 0) << c.what;
    }
    // The scan code of Del, 83, is also the letter S; if it were left behind, the next reader
    // would take it for a typed key.
    EXPECT_EQ(left_over, 0) << c.what;  // an extended key goes whole
    machine_stop();
  }
}

// Event 7 lies past the count of 2. The question appears all the same, and a yes must change
// neither the table nor the dirty mark.
TEST_F(DeleteHighlighted, RowWithoutAnEventAsksAndRemovesNothing) {
  set_schedule(1, {weekly(MON, hms(8, 0, 0), 1), weekly(TUE, hms(8, 0, 0), 2)});
  ask("1990-01-01 12:00:00");  // list_first 1: event 7 is highlighted, the row is empty
  EXPECT_EQ(message(), "Are You SURE ?? ( Y/N )");
  headless_key('y');
  run(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(events_dirty[1], 0);
}

// When event 5 goes, event 7 moves to place 6 and event 8 takes over place 7. Deleting by the
// place remembered from before the question would remove event 8, so the event has to be found
// again once the answer is in.
TEST_F(DeleteHighlighted, EventThatMovedWhileTheQuestionWasOpenIsStillTheOneRemoved) {
  set_schedule(1, eight_events());
  ask("1990-01-01 12:00:00");
  run_past("1990-01-01 12:00:05");  // the executor removes event 5 meanwhile
  ASSERT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3, 4, 6, 7, 8}));
  ASSERT_EQ(current_sat(1), 5);
  headless_key('y');
  run(2);
  EXPECT_TRUE(finished);
  // The event asked about, now at place 6, is gone; its neighbour stays.
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3, 4, 6, 8}));
}

// Place 5 now holds event 6. The event asked about is in the schedule no longer, so the yes must
// not fall on the one that took its place.
TEST_F(DeleteHighlighted, EventCarriedOutWhileTheQuestionWasOpenRemovesNothingMore) {
  set_schedule(1, eight_events());
  list_first[1] = -1;  // event 5 highlighted: the one due at 12:00:05
  ask("1990-01-01 12:00:00");
  run_past("1990-01-01 12:00:05");
  ASSERT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3, 4, 6, 7, 8}));
  headless_key('y');
  run(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3, 4, 6, 7, 8}));
}

// While the removal waits for the table, a clock pass finds no request to
// search it; the request comes once the event is gone.
TEST_F(DeleteHighlighted, SearchIsRequestedOnlyAfterTheRemoval) {
  // Event 7, highlighted, is the next due; all weekly events of Monday have
  // passed for this week.
  set_schedule(1, {weekly(MON, hms(8, 0, 0), 1), weekly(MON, hms(9, 0, 0), 2),
                   weekly(MON, hms(10, 0, 0), 3), weekly(MON, hms(11, 0, 0), 4),
                   weekly(MON, hms(11, 30, 0), 5), weekly(MON, hms(11, 59, 0), 6),
                   one_time("1990-01-01 13:00:00", 7), one_time("1990-01-01 14:00:00", 8)});
  // Static, because the inner lambda has to convert to a plain function pointer for proc_create
  // and so cannot capture.
  static bool holding;
  holding = false;
  finished = false;
  start("1990-01-01 12:00:00", {}, [] {
    // Another holder of the table, as the clock task and an executor are
    // during a hand-over.
    proc_resume(proc_create(
        [] {
          sem_wait(system_sem[1]);
          holding = true;
          // Holds the semaphore for five passes, so the removal stays blocked while the clock task
          // goes on making its passes.
          proc_sleep(5 * CLOCK_PASS_TICKS);
          sem_signal(system_sem[1]);
          for (;;) proc_sleep(30000);
        },
        1024, 5));
    delete_highlighted();
    finished = true;
  });
  // Without this the wait checked below would never arise: the other process must own the table
  // before the question is answered.
  ASSERT_TRUE(holding);
  ASSERT_EQ(recompute_next[1], 0);  // the first pass has searched
  ASSERT_EQ(due_time[1], calendar("1990-01-01 13:00:00"));
  headless_key('y');
  // Two of the five passes. The answer has been given but the removal still waits. A request made
  // now would be used up on the old table, and due_time would stay at 13:00 for an event that is
  // about to go.
  passes(2);
  EXPECT_FALSE(finished);
  EXPECT_EQ(event_count[1], 8);
  EXPECT_EQ(recompute_next[1], 0);
  // With the two before, this makes five passes, so the holder has let go and the removal has gone
  // through.
  passes(3);
  EXPECT_TRUE(finished);
  EXPECT_EQ(sats(1), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 8}));
  passes(1);  // the next pass searched the new table
  EXPECT_EQ(recompute_next[1], 0);
  // The weekly events are all on this Monday before 12:00 and come round again only next week, so
  // the event of 14:00 is the next one due.
  EXPECT_EQ(due_time[1], calendar("1990-01-01 14:00:00"));
}

}  // namespace
