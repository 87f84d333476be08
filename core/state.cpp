/*
 * Defines the shared words and gives them their start values in state_reset, which a static
 * initialiser here also runs. Until it has run they are all 0, so another source file's
 * initialiser must not rely on them.
 */
#include "core/state.h"

int16_t shown_system;
int16_t screen_mode;
int16_t edit_existing;
int16_t list_first[SYSTEMS + 1];
int16_t sched_enabled[SYSTEMS + 1];
int16_t recompute_next[SYSTEMS + 1];
int16_t next_event[SYSTEMS + 1];
int16_t events_dirty[SYSTEMS + 1];
int16_t current_dirty[SYSTEMS + 1];
int16_t dat_dirty;
int16_t satdat_dirty;
int16_t save_pending;
int16_t setup_needed;
int16_t list_refresh;
int16_t blanker_enabled;
int16_t idle_count;
int16_t system_sem[SYSTEMS + 1];
int16_t file_sem;

void state_reset() {
  shown_system = 1;
  screen_mode = 1;
  edit_existing = 0;
  for (int s = 0; s <= SYSTEMS; ++s) {
    list_first[s] = 1;
    sched_enabled[s] = 1;
    // Starts raised, so the 0 in next_event stands only until this request is answered.
    recompute_next[s] = 1;
    next_event[s] = 0;
    events_dirty[s] = 0;
    current_dirty[s] = 0;
    system_sem[s] = -1;
  }
  dat_dirty = 0;
  satdat_dirty = 0;
  save_pending = 0;
  setup_needed = 1;
  list_refresh = 0;
  blanker_enabled = 1;
  idle_count = 0;
  file_sem = -1;
}

namespace {
// The initial values hold from the first instruction of a run.
const bool initialised = (state_reset(), true);
}  // namespace
