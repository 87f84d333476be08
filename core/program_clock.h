// The program clock: the platform's calendar time, plus one hour while
// daylight-saving time is in force, and its display on row 3.
#pragma once
#include <cstdint>
#include <ctime>

// Written by update_now (any process); one shared copy. A reader that needs
// clock_tm across a possible switch copies it under resched_lock.
extern int32_t clock_now;
extern std::tm clock_tm;

void update_now();
void draw_clock();
void draw_date_line();
// clock_now and clock_tm back to 0: a new run.
void program_clock_reset();
