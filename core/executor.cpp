#include "core/executor.h"

#include "core/event_ops.h"
#include "core/event_tables.h"
#include "core/state.h"
#include "kernel/msg.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "screens/status.h"
#include "ui/video.h"

namespace {

// Only the tuning changes: record 0 keeps its own date, time, day, reserved
// words and flags. The frequency moves with its whole field, so a shorter one
// leaves nothing of a longer one behind it.
void take_tuning(event& current, const event& e) {
  intr_guard no_switch;  // a save or a redraw never sees half a tuning
  current.sat = e.sat;
  current.chan = e.chan;
  current.split = e.split;
  for (int k = 0; k < static_cast<int>(sizeof current.freq); ++k) current.freq[k] = e.freq[k];
  current.rcvr = e.rcvr;
  current.band = e.band;
  current.ifbw = e.ifbw;
  current.vpol = e.vpol;
  current.apol = e.apol;
  current.afil = e.afil;
  current.asub = e.asub;
}

// Event i arrives with system_sem taken by the clock task; every way out
// gives it back.
void carry_out(int16_t system, int16_t i) {
  event* table = event_table[system];
  if (i < 1 || i > event_count[system]) {
    sem_signal(system_sem[system]);
    return;
  }
  video_on();
  idle_count = 0;
  take_tuning(table[0], table[i]);
  if (table[i].date != 0) {
    event_delete(i, event_count[system], table);
    event_count[system] -= 1;
    if (shown_system == system && list_first[system] <= i &&
        i <= list_first[system] + LIST_ROWS - 1)
      draw_event_list();
    events_dirty[system] = 1;
  } else {
    current_dirty[system] = 1;
  }
  save_pending += 1;
  sem_signal(system_sem[system]);
}

}  // namespace

void executor_task(int16_t system) {
  for (;;) {
    const int16_t i = msg_receive();
    if (i != 0) carry_out(system, i);
    show_current_status(system);
  }
}

void executor_one() { executor_task(1); }
void executor_two() { executor_task(2); }
