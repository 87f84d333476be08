// The clock task (process 2): clock display, blanker, time changes and event
// dispatch, one pass every CLOCK_PASS_TICKS.
#pragma once
#include <cstdint>

inline constexpr int32_t DUE_NONE = 2147483647;
inline constexpr int16_t CLOCK_PASS_TICKS = 16;
inline constexpr int16_t BLANK_PASSES = 300;
inline constexpr int32_t FIRST_REFRESH_SECONDS = 120;
inline constexpr int32_t REFRESH_SECONDS = 600;

// The clock task's own values (written only by it).
extern int32_t next_due;                 // time of the occurrence last found
extern int32_t due_time[3];              // per system; DUE_NONE when nothing is pending
extern int32_t refresh_time[3];          // per system: next refresh message

[[noreturn]] void clock_task();
// Index of the event whose next occurrence after now is the earliest (the
// later index on a tie); sets next_due. 0 when no event has one.
int16_t find_next_event(int16_t system);
void shift_weekly_later(int16_t system);
void shift_weekly_earlier(int16_t system);
