// Ordering and removal of events.
#pragma once
#include <cstdint>

#include "core/records.h"

// Orders records 1..count: weekly events by weekday and time of day, then the
// one-time events by date; equal events keep their places.
void event_sort(event* table, int16_t count);
// Records i + 1..count move down one place (each move with interrupts
// disabled); the caller then lowers its count. An index outside 1..count
// removes nothing.
void event_delete(int16_t i, int16_t count, event* table);
// The Del key: asks, then removes the highlighted event of the shown system.
void delete_highlighted();
// Removes the system's one-time events that lie before the program clock.
void purge_past_events(int16_t system);
