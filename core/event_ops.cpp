#include "core/event_ops.h"

#include <cstring>

#include "core/event_tables.h"
#include "core/main_task.h"
#include "core/message.h"
#include "core/program_clock.h"
#include "core/state.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "screens/status.h"
#include "ui/keyboard.h"

namespace {

// The event order: A at the earlier place and B at the later one must change
// places.
bool out_of_order(const event& a, const event& b) {
  if (a.day > b.day) return true;
  if (a.day == b.day && a.tod > b.tod) return true;
  return a.day > 6 && b.day > 6 && a.date > b.date;
}

// Records move whole: the bytes after a frequency's NUL carry nothing, so
// moving them with the rest keeps each record exactly as it was read.
void exchange(event& a, event& b) {
  intr_guard no_switch;
  const event held = a;
  a = b;
  b = held;
}

}  // namespace

bool event_same(const event& a, const event& b) {
  event x = a;
  event y = b;
  x.flags &= static_cast<int16_t>(~EV_BYPASS);
  y.flags &= static_cast<int16_t>(~EV_BYPASS);
  return std::memcmp(&x, &y, sizeof(event)) == 0;
}

int16_t event_locate(const event* table, int16_t count, int16_t hint, const event& wanted) {
  for (int16_t step = 0; step <= count; ++step) {
    const int16_t below = static_cast<int16_t>(hint - step);
    const int16_t above = static_cast<int16_t>(hint + step);
    if (below >= 1 && below <= count && event_same(table[below], wanted)) return below;
    if (step > 0 && above >= 1 && above <= count && event_same(table[above], wanted)) return above;
  }
  return 0;
}

// Exchange sort in passes: the order it leaves is the order of the files and
// of the list, for every table, including its ties.
void event_sort(event* table, int16_t count) {
  for (int16_t m = count; m >= 1; --m)
    for (int16_t i = 2; i <= m; ++i)
      if (out_of_order(table[i - 1], table[i])) exchange(table[i - 1], table[i]);
}

void event_delete(int16_t i, int16_t count, event* table) {
  if (i < 1 || i > count || count > MAX_EVENTS) return;
  for (int16_t j = i; j < count; ++j) {
    intr_guard no_switch;  // no process sees a half-moved record
    table[j] = table[j + 1];
  }
}

// While the question is open the clock task and the executor go on: an
// executor may remove an earlier one-time event (the asked one moves down one
// place) or the asked one itself. So the event is remembered by its contents
// and found again after the answer, under system_sem, which keeps every
// dispatch and executor removal out until this one is done; the request to
// search again is raised only once the table is whole again.
void delete_highlighted() {
  const int16_t system = shown_system;
  if (system < 1 || system > SYSTEMS) return;
  const int16_t asked_at = static_cast<int16_t>(list_first[system] + LIST_HILITE_ROW - 1);
  event asked{};
  bool is_event;
  {
    intr_guard no_switch;
    is_event = asked_at >= 1 && asked_at <= event_count[system];
    if (is_event) asked = event_table[system][asked_at];
  }

  show_message(STYLE_ALERT, MSG_SURE);
  const uint8_t key = wait_key();
  if (key == 0) read_key();  // an extended key is a no, its second code with it

  if (is_event && (key == 'y' || key == 'Y')) {
    sem_wait(system_sem[system]);
    const int16_t at = event_locate(event_table[system], event_count[system], asked_at, asked);
    if (at != 0) {
      event_delete(at, event_count[system], event_table[system]);
      event_count[system] -= 1;
      events_dirty[system] = 1;
      save_pending += 1;
      recompute_next[system] = 1;
    }
    sem_signal(system_sem[system]);
    if (at != 0) draw_event_list();
  }
  show_message(STYLE_NORMAL, MSG_HELP);
}

// A removal marks the whole file for writing: a later write of only the count
// and record 0 would put the smaller count over the old records, and the last
// event of the file would fall outside it.
void purge_past_events(int16_t system) {
  int32_t now;
  {
    intr_guard no_switch;
    update_now();
    now = clock_now;
  }
  bool removed = false;
  for (int16_t i = 1; i <= event_count[system];) {
    const event& e = event_table[system][i];
    if (e.date != 0 && e.date < now) {
      event_delete(i, event_count[system], event_table[system]);
      event_count[system] -= 1;
      removed = true;
    } else {
      ++i;
    }
  }
  if (removed) {
    events_dirty[system] = 1;
    save_pending += 1;
  }
}
