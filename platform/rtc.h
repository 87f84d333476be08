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

// Sets the clock at boot: virtual ticks start at the configured moment (or
// DOWNLINK_CLOCK, or the host's wall clock); real ticks follow the host's
// wall clock, shifted by DOWNLINK_CLOCK when that is set.
void rtc_reset();

// The host's local wall clock (seconds since 1970 of it) at a UTC moment, in
// the host's own zone whatever the process's TZ says now.
int64_t rtc_host_wall(int64_t utc);

// "YYYY-MM-DD HH:MM:SS" as wall-clock seconds since 1970; false when the text
// is not such a moment.
bool rtc_parse_moment(const char* text, int64_t* wall);
// Days since 1970-01-01 of a civil date, and back.
int64_t rtc_days_from_civil(int64_t year, int month, int day);
void rtc_civil_from_days(int64_t days, int64_t* year, int* month, int* day);
