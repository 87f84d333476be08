// Result codes of the screen and input library. Every library routine returns
// RC_OK or one of these; callers test a code's last decimal digit for 9 to
// recognise the operator's Esc.
#pragma once
#include <cstdint>

inline constexpr int16_t RC_OK = 0;

// Field editor: show_field and edit_field.
inline constexpr int16_t RC_EDIT_POSITION = 1001;  // row/column off screen, or template past col 80
inline constexpr int16_t RC_EDIT_ARGUMENT = 1002;  // other argument, empty or slotless template
inline constexpr int16_t RC_SHOW_POSITION = 1005;  // show_field: row or column off screen
inline constexpr int16_t RC_SHOW_ARGUMENT = 1006;  // show_field: bad argument, or text too long
inline constexpr int16_t RC_BAD_POSITION = 1007;   // delete/insert_char: bad position, or full
inline constexpr int16_t RC_ESCAPE = 1009;         // the operator left the field with Esc

// Text values.
inline constexpr int16_t RC_TEXT_ARGUMENT = 1012;  // parse_text: bad argument, or text too long
inline constexpr int16_t RC_TEXT_REQUIRED = 1013;  // parse_text: value required, text all blanks
inline constexpr int16_t RC_BAD_SPLIT = 1014;      // check_split: letter not allowed
inline constexpr int16_t RC_SPLIT_SIZE = 1015;     // check_split: size out of range
inline constexpr int16_t RC_FORMAT_TEXT = 1016;    // format_text: bad argument, or wider than width
inline constexpr int16_t RC_BAD_FILL = 1017;       // fill_blanks: mode or size out of range

// Dates.
inline constexpr int16_t RC_BAD_DATE = 1021;       // parse_date: not a valid date for the order
inline constexpr int16_t RC_DATE_ARGUMENT = 1022;  // parse_date: argument out of range
inline constexpr int16_t RC_DATE_REQUIRED = 1023;  // parse_date: value required, nothing entered
inline constexpr int16_t RC_DATE_PASSED = 1024;    // not_before_today: date before today
inline constexpr int16_t RC_DATE_SIZE = 1025;      // not_before_today: value size not 4
inline constexpr int16_t RC_FORMAT_DATE = 1026;    // format_date: bad argument, or wider than width

// Whole numbers and style words.
inline constexpr int16_t RC_BAD_INT = 1041;       // parse_int: not a number, wrong sign, too large
inline constexpr int16_t RC_INT_ARGUMENT = 1042;  // parse_int: argument out of range
inline constexpr int16_t RC_INT_REQUIRED = 1043;  // parse_int: value required, nothing entered
inline constexpr int16_t RC_STYLE_RANGE = 1044;   // style check or range check: value out of range
inline constexpr int16_t RC_STYLE_SIZE = 1045;    // style check or range check: size not 2
inline constexpr int16_t RC_FORMAT_INT = 1046;    // format_int: bad argument, or wider than width

// Times of day.
inline constexpr int16_t RC_BAD_TIME = 1071;       // parse_time: not a valid time
inline constexpr int16_t RC_TIME_ARGUMENT = 1072;  // parse_time: argument out of range
inline constexpr int16_t RC_TIME_REQUIRED = 1073;  // parse_time: value required, nothing entered
inline constexpr int16_t RC_FORMAT_TIME = 1076;  // format_time: bad minutes/size/justify, too wide
