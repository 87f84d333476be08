// The PC clock: the host's local wall clock (or a virtual one), and the DOS
// date service.
#pragma once
#include <cstdint>

// Calendar time as the program sees it: seconds from 1970-01-01 00:00:00 to
// the local wall-clock moment, plus 18000 (what local-time conversion under
// TZ=EST5 turns back into that wall clock).
int32_t rtc_calendar_time();
// DOS 0x2A: year in full, month 1..12, day 1..31 of the same clock.
void dos_get_date(int16_t* year, int16_t* month, int16_t* day);
