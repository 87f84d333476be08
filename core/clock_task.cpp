#include "core/clock_task.h"

#include <ctime>

#include "core/config.h"
#include "core/event_ops.h"
#include "core/event_tables.h"
#include "core/program_clock.h"
#include "core/state.h"
#include "kernel/clock.h"
#include "kernel/msg.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "screens/status.h"
#include "ui/video.h"

int32_t next_due;
int32_t due_time[3] = {DUE_NONE, DUE_NONE, DUE_NONE};
int32_t refresh_time[3];

namespace {

constexpr int32_t DAY_SECONDS = 86400;
constexpr int32_t HOUR_SECONDS = 3600;

// The event the last search found, as it stood then. By the time it is due
// the keyboard may have removed or stored events, so the index alone may name
// another event or none; the copy finds it again.
event due_event[SYSTEMS + 1];

int16_t executor_of(int16_t system) { return static_cast<int16_t>(system + 2); }

// The next occurrence of event e after now, whose local date and time is
// today. Calendar times count local wall-clock seconds, so today's date at the
// event's time of day comes from the local-time conversion, with no
// daylight-saving rule (the program clock carries that itself); an hour of 24
// rolls over into the next day.
int64_t next_occurrence(const event& e, const std::tm& today, int32_t now) {
  if (e.date != 0) return e.date;
  std::tm at = today;
  at.tm_hour = e.tod / HOUR_SECONDS;
  at.tm_min = e.tod / 60 - 60 * at.tm_hour;
  at.tm_sec = e.tod % 60;
  at.tm_isdst = 0;
  int64_t c;
  {
    const int16_t kept = resched_lock();  // the conversion's state is shared
    c = static_cast<int64_t>(std::mktime(&at));
    resched_unlock(kept);
  }
  const int w = today.tm_wday;
  const int d = e.day;
  int g;
  if (w > d)
    g = 7 - (w - d);
  else if (w < d)
    g = d - w;
  else
    g = c > now ? 0 : 7;  // today's has come: next week's
  return c + int64_t{DAY_SECONDS} * g;
}

// Moves every weekly event of the system one hour. 24:00:00 stands after a
// shift later (midnight at the end of the event's day), so an event at 23:00
// stays the last of its day.
void shift_weekly(int16_t system, bool later) {
  event* table = event_table[system];
  // The table is reordered: no dispatch or executor removal may run meanwhile.
  sem_wait(system_sem[system]);
  for (int16_t i = 1; i <= event_count[system]; ++i) {
    event& e = table[i];
    if (e.date != 0) continue;
    intr_guard no_switch;
    if (later) {
      e.tod += HOUR_SECONDS;
      if (e.tod > DAY_SECONDS) {
        e.tod -= DAY_SECONDS;
        e.day = static_cast<int16_t>(e.day + 1 == 7 ? 0 : e.day + 1);
      }
    } else {
      e.tod -= HOUR_SECONDS;
      if (e.tod < 0) {
        e.tod += DAY_SECONDS;
        e.day = static_cast<int16_t>(e.day - 1 == -1 ? 6 : e.day - 1);
      }
    }
  }
  event_sort(table, event_count[system]);
  sem_signal(system_sem[system]);
  recompute_next[system] = 1;
  save_pending += 1;
}

void blanker_pass() {
  if (idle_count < BLANK_PASSES) {
    idle_count += 1;
  } else if (idle_count == BLANK_PASSES) {
    if (blanker_enabled == 1) video_off();
    idle_count += 1;
  }
}

void refresh_pass() {
  for (int16_t s = 1; s <= SYSTEMS; ++s) {
    if (refresh_time[s] <= clock_now) {
      msg_send(executor_of(s), 0);  // dropped when an event message waits
      refresh_time[s] += REFRESH_SECONDS;
    }
  }
}

void search_pass() {
  for (int16_t s = 1; s <= SYSTEMS; ++s) {
    if (event_count[s] == 0) {
      due_time[s] = DUE_NONE;
      continue;
    }
    if (recompute_next[s] != 1) continue;
    // Taken before the search: a change made while it runs asks for the next.
    recompute_next[s] = 0;
    next_event[s] = find_next_event(s);
    due_time[s] = next_due;
    if (next_event[s] != 0) {
      intr_guard no_switch;
      due_event[s] = event_table[s][next_event[s]];
    }
    save_pending += 1;
  }
}

// True when a time change came due and was carried out.
bool time_change_pass() {
  if (shift_kind == SHIFT_NONE || shift_at > clock_now) return false;
  switch (shift_kind) {
    case SHIFT_TO_DST:
      dst_active = 1;
      break;
    case SHIFT_TO_STANDARD:
      dst_active = 0;
      break;
    case SHIFT_EVENTS_LATER:
    case SHIFT_EVENTS_EARLIER: {
      void (*shift)(int16_t) =
          shift_kind == SHIFT_EVENTS_LATER ? shift_weekly_later : shift_weekly_earlier;
      shift(1);
      save_pending += 1;
      events_dirty[1] = 1;
      list_refresh = 1;
      shift(2);
      save_pending += 1;
      events_dirty[2] = 1;
      break;
    }
    default:
      break;
  }
  shift_kind = SHIFT_NONE;
  for (int16_t s = 1; s <= SYSTEMS; ++s) {
    due_time[s] = DUE_NONE;
    recompute_next[s] = 1;
  }
  save_pending += 1;
  dat_dirty = 1;
  return true;
}

// The system's due event, found again under system_sem: its index when it is
// still in the schedule, else 0.
int16_t due_index(int16_t s) {
  return event_locate(event_table[s], event_count[s], next_event[s], due_event[s]);
}

void dispatch(int16_t s) {
  sem_wait(system_sem[s]);
  const int16_t i = due_index(s);
  if (i == 0) {
    // Removed or changed since the search: nothing is handed over, and the
    // next pass searches the table as it is now.
    sem_signal(system_sem[s]);
  } else {
    next_event[s] = i;
    event& e = event_table[s][i];
    if (e.flags & EV_BYPASS) {
      e.flags = static_cast<int16_t>(e.flags & ~EV_BYPASS);
      events_dirty[s] = 1;
      save_pending += 1;
      recompute_next[s] = 1;
      sem_signal(system_sem[s]);
      if (shown_system == s) draw_event_list();
    } else {
      if (sched_enabled[s] == 1)
        msg_send_force(executor_of(s), i);  // the executor releases system_sem
      else
        sem_signal(system_sem[s]);
    }
  }
  recompute_next[s] = 1;
  due_time[s] = DUE_NONE;
}

void due_pass() {
  for (int16_t s = 1; s <= SYSTEMS; ++s)
    if (due_time[s] <= clock_now) dispatch(s);
}

}  // namespace

void clock_task() {
  for (int16_t s = 1; s <= SYSTEMS; ++s) due_time[s] = DUE_NONE;
  update_now();
  draw_date_line();
  for (int16_t s = 1; s <= SYSTEMS; ++s) refresh_time[s] = clock_now + FIRST_REFRESH_SECONDS;
  for (;;) {
    blanker_pass();
    update_now();
    draw_clock();
    refresh_pass();
    search_pass();
    if (time_change_pass()) continue;  // at once, without the due checks
    due_pass();
    proc_sleep(CLOCK_PASS_TICKS);
  }
}

int16_t find_next_event(int16_t system) {
  std::tm today;
  int32_t now;
  {
    const int16_t kept = resched_lock();
    update_now();
    today = clock_tm;
    now = clock_now;
    resched_unlock(kept);
  }
  next_due = DUE_NONE;
  int16_t found = 0;
  int64_t smallest = DUE_NONE;
  for (int16_t i = 1; i <= event_count[system]; ++i) {
    const int64_t t = next_occurrence(event_table[system][i], today, now);
    const int64_t ahead = t - now;
    if (ahead <= 0 || t >= DUE_NONE) continue;
    if (ahead <= smallest) {  // on a tie the later index wins
      smallest = ahead;
      next_due = static_cast<int32_t>(t);
      found = i;
    }
  }
  return found;
}

void shift_weekly_later(int16_t system) { shift_weekly(system, true); }
void shift_weekly_earlier(int16_t system) { shift_weekly(system, false); }
