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

// True when a and b are the same event: every byte alike but the bypass bit,
// which the clock task and the F5 key flip while the event stays itself.
bool event_same(const event& a, const event& b);
// Where wanted stands among records 1..count: hint if it is there, else the
// nearest place to it, looking below first (removals move events down). 0
// when it is not in the schedule.
int16_t event_locate(const event* table, int16_t count, int16_t hint, const event& wanted);
