// The controller's shared state. Every item is a plain 16-bit word (or a pair
// of them, one per system, indexed by system number 1 or 2; index 0 unused),
// written with single stores. Requests between processes are flags that the
// receiving process clears.
#pragma once
#include <cstdint>

inline constexpr int16_t SYSTEMS = 2;

// Written by the keyboard process; read by every process that draws.
extern int16_t shown_system;                // system whose event list is shown
extern int16_t screen_mode;                 // 1 list, 2 LOAD screen, 3 EDIT screen
extern int16_t edit_existing;               // editor works on 0 new events, 1 the highlighted one
extern int16_t list_first[SYSTEMS + 1];     // event in the first list row
extern int16_t sched_enabled[SYSTEMS + 1];  // F10; due events carried out when 1

// Requests to the clock task (it clears them); next_event is its answer.
extern int16_t recompute_next[SYSTEMS + 1];
extern int16_t next_event[SYSTEMS + 1];

// Dirty marks: raised by any process, cleared by the keyboard process's idle
// saver. save_pending is raised with each mark.
extern int16_t events_dirty[SYSTEMS + 1];
extern int16_t current_dirty[SYSTEMS + 1];
extern int16_t dat_dirty;
extern int16_t satdat_dirty;
extern int16_t save_pending;

extern int16_t setup_needed;     // 0 once downlink.dat has been read
extern int16_t list_refresh;     // redraw the list at the next idle moment
extern int16_t blanker_enabled;  // 0 when BLANKER is "FALSE"
extern int16_t idle_count;       // clock passes since the last key or event

// Semaphores, created at start-up with count 1 (-1 before). system_sem is held
// from the clock task's hand-over until the executor has made the event
// current; file_sem keeps file writes and list drawing apart.
extern int16_t system_sem[SYSTEMS + 1];
extern int16_t file_sem;

// Puts every item above back to its initial value (a new run).
void state_reset();
