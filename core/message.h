// The message line: row 25, where the controller tells the operator what it
// expects or what went wrong, always by the number of one fixed text.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int16_t MESSAGE_COUNT = 21;
inline constexpr size_t MESSAGE_WIDTH = 47;       // every text but number 19
inline constexpr size_t MESSAGE_WIDE_WIDTH = 66;  // number 19
inline constexpr int16_t MESSAGE_WIDE = 19;

// Message numbers the controller shows.
inline constexpr int16_t MSG_BLANK = 0;
inline constexpr int16_t MSG_HELP = 1;
inline constexpr int16_t MSG_ANY_KEY = 2;
inline constexpr int16_t MSG_DATA_OK = 3;
inline constexpr int16_t MSG_SURE = 4;
inline constexpr int16_t MSG_SAT_LIST = 5;
inline constexpr int16_t MSG_ESC_OR_INS = 6;
inline constexpr int16_t MSG_ESC = 7;
inline constexpr int16_t MSG_WORKING = 10;
inline constexpr int16_t MSG_TIME_PASSED = 12;
inline constexpr int16_t MSG_HILITE = 14;
inline constexpr int16_t MSG_BAND = 15;
inline constexpr int16_t MSG_BANDWIDTH = 16;
inline constexpr int16_t MSG_WEEKDAY = 17;
inline constexpr int16_t MSG_TRANSPONDER = 18;
inline constexpr int16_t MSG_STOPPED = 20;

// show_message styles: 8 alert, anything else the message colour.
inline constexpr int16_t STYLE_NORMAL = 0;
inline constexpr int16_t STYLE_ALERT = 8;

// A text padded with blanks to its full width, so that each message covers
// the one before it completely.
struct message_text {
  char text[MESSAGE_WIDE_WIDTH + 1];
};

consteval message_text padded(const char* text, size_t width) {
  message_text m{};
  size_t n = 0;
  for (; text[n] != '\0'; ++n) {
    if (n == width) throw "message text wider than its field";
    m.text[n] = text[n];
  }
  for (; n < width; ++n) m.text[n] = ' ';
  return m;
}

inline constexpr message_text message_table[MESSAGE_COUNT] = {
    padded("", MESSAGE_WIDTH),  // 0
    padded("Use F9 for Help", MESSAGE_WIDTH),
    padded("Press any key to continue", MESSAGE_WIDTH),
    padded("Is this data OK ? (Y/N)", MESSAGE_WIDTH),
    padded("Are You SURE ?? ( Y/N )", MESSAGE_WIDTH),
    padded("Use F8 for satellite list", MESSAGE_WIDTH),  // 5
    padded("Use ESC to quit or INS to enter", MESSAGE_WIDTH),
    padded("Use ESC to quit", MESSAGE_WIDTH),
    padded("Press key selection", MESSAGE_WIDTH),
    padded("Press ENTER to change", MESSAGE_WIDTH),
    padded("Working . . . .", MESSAGE_WIDTH),  // 10
    padded("Press key selection or ESC to quit", MESSAGE_WIDTH),
    padded("Date/Time has passed; Re-enter Date/Time", MESSAGE_WIDTH),
    padded("WARNING -- System One failure... Satellite info", MESSAGE_WIDTH),
    padded("Use directional keys to hilite, ENTER to select", MESSAGE_WIDTH),
    padded("ERROR -- Selected BAND not system supported !!", MESSAGE_WIDTH),  // 15
    padded("ERROR -- Invalid transponder bandwidth selected", MESSAGE_WIDTH),
    padded("ERROR -- Invalid weekday selected", MESSAGE_WIDTH),
    padded("ERROR -- Transponder selected is out of range", MESSAGE_WIDTH),
    padded("**** Automatic Event Coming Up; Please Leave Terminal Program ****",
           MESSAGE_WIDE_WIDTH),
    padded("***** All processes stopped !! *****", MESSAGE_WIDTH),  // 20
};

consteval bool message_widths_hold() {
  for (int16_t i = 0; i < MESSAGE_COUNT; ++i) {
    size_t n = 0;
    while (message_table[i].text[n] != '\0') ++n;
    if (n != (i == MESSAGE_WIDE ? MESSAGE_WIDE_WIDTH : MESSAGE_WIDTH)) return false;
  }
  return true;
}
static_assert(message_widths_hold());
static_assert(sizeof message_table / sizeof message_table[0] == MESSAGE_COUNT);

// Writes message number at row 25, column 1, whole with its padding: in
// fg_alert for style 8, else in fg_message, on bg_normal. Nothing is written
// while overlay_active is set (the page's own prompt stays), nor for a number
// outside the table.
void show_message(int16_t style, int16_t number);
