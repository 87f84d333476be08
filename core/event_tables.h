// The two systems' event tables and the satellite table, kept in memory for
// the whole run.
#pragma once
#include <cstdint>

#include "core/records.h"
#include "core/state.h"

inline constexpr int16_t EVENT_SLOTS = 128;  // record 0 and the schedule
inline constexpr int16_t MAX_EVENTS = 127;   // records 1..127

// Per system (index 1 or 2; 0 unused). Record 0 is the current tuning, written
// by the executor under system_sem; records 1..event_count are the schedule in
// sort order, changed by the keyboard process and the executor. Record moves
// run with interrupts disabled.
extern event event_table[SYSTEMS + 1][EVENT_SLOTS];
extern int16_t event_count[SYSTEMS + 1];

// Record 0 before any file is read.
inline constexpr event INITIAL_CURRENT = {
    .date = 0,
    .tod = 0,
    .day = 0,
    .sat = 0,
    .chan = 1,
    .resv1 = 0,
    .resv2 = 0,
    .flags = 0,
    .split = 'F',
    .rcvr = 1,
    .band = 'C',
    .freq = {'0', '0', '0', '0', 0, 0, 0, 0},
    .ifbw = 'W',
    .vpol = 'N',
    .apol = 'V',
    .afil = 'W',
    .asub = 0,
};

// The satellite table, SAT_TABLE_BYTES, allocated once by the main task at
// start-up (nullptr before and after). Changed only by the satellite entry of
// the keyboard process; read by every process that shows a satellite name.
extern sat_list* satdat;

// Allocates satdat, zero-filled; false when there is no memory for it.
bool satdat_alloc();
void satdat_free();

// Clears both tables to the state before any file is read (counts 0, record 0
// INITIAL_CURRENT, all other records 0) and frees satdat: a new run.
void event_tables_reset();
