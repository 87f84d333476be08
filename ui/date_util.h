// Calendar dates as the fields hold them (the date number), the weekday and
// month-length rules, and the name tables.
#pragma once
#include <cstdint>

// Date number: year * 10000 + month * 100 + day, which orders chronologically.
// A year below 1 counts as 1; nothing else is checked.
int32_t date_number(int16_t year, int16_t month, int16_t day);
// Undoes date_number with divisions truncating towards zero. Always 0.
int16_t split_date(int32_t date, int16_t* year, int16_t* month, int16_t* day);

// The system date (DOS date service): year in full, month 1..12, day 1..31.
// Always 0.
int16_t get_date(int16_t* year, int16_t* month, int16_t* day);
// The date number of the system date.
int32_t today();

int16_t is_leap_year(int16_t year);
// 28..31, or 0 for a month outside 1..12.
int16_t days_in_month(int16_t year, int16_t month);
// 0 = Sunday .. 6 = Saturday, for the Gregorian years 1..4599.
int16_t weekday(int16_t year, int16_t month, int16_t day);

// Static texts; "Illegal" for an index out of range (weekday 0..6, month 1..12).
const char* day_name(int16_t weekday_index);
const char* month_name(int16_t month);

// Upper-case first three letters of the name ("SUN", "JAN"). Both return the
// same 4-byte buffer: a result lasts only until the next call of either.
const char* day_abbrev(int16_t weekday_index);
const char* month_abbrev(int16_t month);
