/*
 * Draws the status screen at 1-based rows and columns through text_at and, for event fields,
 * row_writer. The list and the current-status lines copy an event under intr_guard and format the
 * copy afterwards, so a record changed by the executor is not shown half old and half new.
 * overlay_active keeps both from drawing over the satellite page, and editor_active holds back the
 * list. show_screen_mode records the mode and redraws the list; the satellite page saves the
 * screen, waits for a key and puts the screen back.
 */
#include "screens/status.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "core/config.h"
#include "core/event_tables.h"
#include "core/main_task.h"
#include "core/message.h"
#include "core/palette.h"
#include "core/program_clock.h"
#include "core/records.h"
#include "core/state.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "ui/date_util.h"
#include "ui/keyboard.h"
#include "ui/video.h"

namespace {

constexpr uint8_t CH_DOUBLE_ANGLE = 175;  // CP437 '»'
constexpr uint8_t CH_DOUBLE_LINE = 205;   // CP437 '═'
constexpr uint8_t COLOUR_BLACK = 0;
constexpr uint8_t COLOUR_CYAN = 3;
constexpr uint8_t COLOUR_LIGHT_GREY = 7;

constexpr int16_t TITLE_ROW = 1, TITLE_COL = 7;
constexpr int16_t RULE_ROW = 8;
constexpr int16_t HEADING_ROW = 9;
constexpr int16_t LIST_TOP_ROW = 10;  // list row k is screen row LIST_TOP_ROW + k
constexpr int16_t STATUS_COL = 26;
constexpr int16_t COMMAND_ROW = 25, COMMAND_LABEL_COL = 58, COMMAND_CURSOR_COL = 68;
constexpr int16_t SAT_PAGE_ROWS = 20;  // two columns of 20 satellites

template <size_t N>
consteval std::array<char, N + 1> repeated(uint8_t ch) {
  // The array starts zeroed and the loop stops at N, so the last element stays as the terminator.
  std::array<char, N + 1> text{};
  for (size_t i = 0; i < N; ++i) text[i] = static_cast<char>(ch);
  return text;
}

constexpr const char* TITLE = "Quenforth Lab Controller Version 2.0";
// The name of each system is written over the blanks (columns 16 to 21).
constexpr const char* CURRENT_LABEL = "Current Status        \xAF";
// Drawn at column 58, this puts the » on column 66 and blanks columns 67 to 75, so a redraw wipes
// whatever stood at the cursor column 68.
constexpr const char* COMMAND_LABEL = "Command \xAF         ";
constexpr const char* EVENTS_LABEL = "Events \xAF ";
// The trailing blank makes this as long as the disabled text, 26 characters, so drawing one over
// the other leaves no stray letter.
constexpr const char* ENABLED_LABEL = "Event Schedule Is Enabled ";
constexpr const char* DISABLED_LABEL = "Event Schedule Is Disabled";
constexpr auto RULE = repeated<80>(CH_DOUBLE_LINE);
constexpr auto STATUS_BLANKS = repeated<54>(' ');  // columns 26 to 79

static_assert(CURRENT_LABEL[22] == static_cast<char>(CH_DOUBLE_ANGLE));
static_assert(COMMAND_LABEL[8] == static_cast<char>(CH_DOUBLE_ANGLE) && COMMAND_LABEL[17] == ' ' &&
              COMMAND_LABEL[18] == '\0');
static_assert(EVENTS_LABEL[7] == static_cast<char>(CH_DOUBLE_ANGLE) && EVENTS_LABEL[9] == '\0');
static_assert(ENABLED_LABEL[25] == ' ' && ENABLED_LABEL[26] == '\0' && DISABLED_LABEL[26] == '\0');

void text_at(const char* text, int16_t row, int16_t col, uint8_t fg, uint8_t bg) {
  put_text(text, screen_pos{row, col, fg, bg});
}

void normal_at(const char* text, int16_t row, int16_t col) {
  text_at(text, row, col, fg_normal, bg_normal);
}

void clear_rows(int16_t top, int16_t bottom) {
  intr_guard interrupts_off;
  clear_window(top, 1, bottom, 80);
}

// The satellite's name; a number outside the table (a damaged event file)
// names no satellite.
field_string<sizeof(sat_list::name)> sat_name(int16_t sat) {
  if (sat < 0 || sat >= SAT_SLOTS) return {};
  return field_text(satdat[sat].name);
}

// The fields of a one-time event's moment that the list shows.
struct local_moment {
  int year, month, day, hour, minute, second, weekday;  // month 1..12, weekday 0..6
};

// tm_year counts from 1900 and tm_mon from 0, so January 1990 arrives as 90 and 0 and is returned
// as 1990 and 1. If localtime returns null, the result stays all zero.
local_moment local_moment_of(int32_t date) {
  const std::time_t t = date;
  local_moment m{};
  // localtime's result is one static copy shared with every other caller.
  const int16_t old = resched_lock();
  if (const std::tm* local = std::localtime(&t))
    m = {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour,
         local->tm_min,         local->tm_sec,     local->tm_wday};
  resched_unlock(old);
  return m;
}

// Draws the fields of one list row or current-status line; each field starts
// at its own column whatever the width of the one before.
class row_writer {
 public:
  row_writer(int16_t row, uint8_t fg) : row_(row), fg_(fg) {}
  void text(const char* t, int16_t col) const { text_at(t, row_, col, fg_, bg_normal); }
  void letter(char c, int16_t col) const {
    const char t[2] = {c, '\0'};
    text(t, col);
  }
  void number(int value, int16_t col) const {
    char t[16];
    std::snprintf(t, sizeof t, "%d", value);
    text(t, col);
  }
  // Pads to two digits but does not cut: 5 gives 05 and 123 gives 123.
  void two_digits(int value, int16_t col, const char* after = "") const {
    char t[16];
    std::snprintf(t, sizeof t, "%02d%s", value, after);
    text(t, col);
  }

 private:
  int16_t row_;
  uint8_t fg_;
};

// A nonzero date marks a one-time event, whose day and time come from that moment. A weekly event
// has date 0 and takes its time from tod; it leaves columns 1 to 19 alone, so the row must be
// blank beforehand.
void draw_list_row(int16_t row, const event& e, uint8_t fg) {
  const row_writer w(row, fg);
  int hour, minute, second, weekday;
  if (e.date != 0) {
    const local_moment m = local_moment_of(e.date);
    w.text(month_name(static_cast<int16_t>(m.month)), 1);
    char day_year[16];
    std::snprintf(day_year, sizeof day_year, "%2d, %04d", m.day, m.year);
    w.text(day_year, 10);
    hour = m.hour, minute = m.minute, second = m.second, weekday = m.weekday;
  } else {
    // tod counts seconds from midnight: 30600 gives 8, 30 and 0, and 86400 shows as 24:00:00.
    hour = e.tod / 3600, minute = e.tod % 3600 / 60, second = e.tod % 60, weekday = e.day;
  }
  w.two_digits(hour, 20, ":");
  w.two_digits(minute, 23, ":");
  w.two_digits(second, 26);
  w.text(day_name(static_cast<int16_t>(weekday)), 30);
  // The temporary returned by sat_name lives until the end of the statement, so its text stays
  // valid during the call.
  w.text(sat_name(e.sat).text, 41);
  w.two_digits(e.chan, 54);
  w.letter(e.split, 56);
  w.letter(e.band, 59);
  w.two_digits(e.rcvr, 61);
  w.letter(e.apol, 64);
  w.letter(e.ifbw, 66);
  w.letter(e.vpol, 68);
  w.letter(e.afil, 70);
  w.number(e.asub, 72);
  if (e.flags & EV_BYPASS) w.text("*", 77);
}

}  // namespace

void draw_status_frame() {
  clear_screen_all();
  normal_at(TITLE, TITLE_ROW, TITLE_COL);
  for (int16_t s = 1; s <= SYSTEMS; ++s) {
    const int16_t row = static_cast<int16_t>(4 + s);
    // The label goes first, since its blanks would otherwise wipe out the system's name.
    normal_at(CURRENT_LABEL, row, 1);
    text_at(system_name[s], row, 16, fg_bright, bg_normal);
  }
  normal_at(RULE.data(), RULE_ROW, 1);
  normal_at(COMMAND_LABEL, COMMAND_ROW, COMMAND_LABEL_COL);
  update_now();
  draw_date_line();
  show_message(STYLE_NORMAL, MSG_HELP);
  park_cursor();
}

void show_current_status(int16_t system) {
  if (overlay_active == 1) return;
  // Checked before system is used as an index into event_table.
  if (system < 1 || system > SYSTEMS) return;
  event r;
  {
    intr_guard interrupts_off;  // record 0 may be rewritten by the executor
    r = event_table[system][0];
  }
  const row_writer w(static_cast<int16_t>(4 + system), fg_status);
  // Blanking the fields first removes the tail of a longer old value, as when SAT10 gives way to
  // SAT9.
  w.text(STATUS_BLANKS.data(), STATUS_COL);
  w.text(sat_name(r.sat).text, STATUS_COL);
  w.two_digits(r.chan, 40);
  w.letter(r.split, 42);
  // Seven bytes surround the frequency: two brackets, a blank with MHz, and the terminator.
  char freq[sizeof r.freq + 8];
  std::snprintf(freq, sizeof freq, "[%s MHz]", field_text(r.freq).text);
  w.text(freq, 46);
  w.two_digits(r.rcvr, 61);
  w.letter(r.apol, 64);
  w.letter(r.ifbw, 66);
  w.letter(r.vpol, 68);
  w.letter(r.afil, 70);
  w.number(r.asub, 72);
}

void draw_event_list() {
  // The tests stand before sem_wait, so an early return does not leave file_sem taken.
  if (overlay_active == 1 || editor_active == 1) return;
  sem_wait(file_sem);
  park_cursor();
  clear_rows(HEADING_ROW, LIST_TOP_ROW);
  show_schedule_state();
  const int16_t s = shown_system;
  text_at(system_name[s], HEADING_ROW, 30, fg_bright, bg_normal);
  normal_at("Event Schedule", HEADING_ROW, 37);
  show_events_label();
  if (event_count[s] == 0) {
    clear_list_body();
  } else {
    for (int16_t k = 1; k <= LIST_ROWS; ++k) {
      // A list_first below 1 leaves blank rows at the top: with -5, row 7, the highlighted one,
      // shows event 1.
      const int16_t i = static_cast<int16_t>(list_first[s] + k - 1);
      event e;
      bool listed;
      {
        intr_guard interrupts_off;  // the executor may remove an event meanwhile
        // The index check and the copy share one guard; otherwise the count could drop between
        // them and a removed event be shown.
        listed = i >= 1 && i <= event_count[s];
        if (listed) e = event_table[s][i];
      }
      clear_list_row(k);
      if (listed)
        draw_list_row(static_cast<int16_t>(LIST_TOP_ROW + k), e,
                      k == LIST_HILITE_ROW ? fg_bright : fg_normal);
    }
  }
  sem_signal(file_sem);
}

void show_schedule_state() {
  const int16_t s = shown_system;
  if (s != 1 && s != 2) return;
  // The enabled text is drawn in reverse, with the normal background as its text colour; what lies
  // behind it is cyan unless mono_palette is 1.
  if (sched_enabled[s] == 1)
    text_at(ENABLED_LABEL, HEADING_ROW, 1, bg_normal, mono_palette == 1 ? fg_normal : COLOUR_CYAN);
  else
    text_at(DISABLED_LABEL, HEADING_ROW, 1, fg_alert,
            mono_palette == 1 ? bg_normal : COLOUR_LIGHT_GREY);
}

void show_events_label() {
  normal_at(EVENTS_LABEL, HEADING_ROW, 62);
  show_event_count();
}

void show_event_count() {
  char count[8];
  std::snprintf(count, sizeof count, "%d", event_count[shown_system]);
  if (mono_palette == 1)
    text_at(count, HEADING_ROW, 72, bg_normal, fg_normal);
  else
    text_at(count, HEADING_ROW, 72, COLOUR_BLACK, COLOUR_CYAN);
}

void show_screen_mode(int16_t mode) {
  // Recorded even when draw_event_list returns early because an overlay or the editor is up.
  screen_mode = mode;
  switch (mode) {
    default:  // every mode shows the event list
      draw_event_list();
      break;
  }
  park_cursor();
}

void satellite_list_page() {
  {
    // Nothing else may draw between the save and the flag: it would stand on
    // the page, and the restore would not take it away.
    const int16_t old = resched_lock();
    screen_save();
    clear_screen_all();
    show_message(STYLE_NORMAL, MSG_ANY_KEY);
    overlay_active = 1;
    resched_unlock(old);
  }
  normal_at("Satellite List", 1, 30);
  for (int16_t i = 1; i <= SAT_PAGE_ROWS; ++i) {
    const int16_t row = static_cast<int16_t>(i + 2);
    const row_writer w(row, fg_normal);
    // Row i pairs satellites i and i + 20, so the first line holds 01 and 21 and the last 20 and
    // 40.
    w.two_digits(i, 11);
    w.text(sat_name(i).text, 15);
    w.two_digits(i + SAT_PAGE_ROWS, 51);
    w.text(sat_name(static_cast<int16_t>(i + SAT_PAGE_ROWS)).text, 55);
  }
  cursor_hide();
  // The whole key goes: a second code left behind would reach the field or
  // the command loop as a typed character.
  if (wait_key() == 0) read_key();
  // The flag drops after the restore: a status line drawn before it would be overwritten by the
  // saved picture.
  screen_restore();
  overlay_active = 0;
  cursor_show();
}

void park_cursor() {
  const int16_t old = resched_lock();
  cursor_to(COMMAND_ROW, COMMAND_CURSOR_COL);
  resched_unlock(old);
}

void clear_screen_all() { clear_rows(1, 25); }
void clear_list_area() { clear_rows(HEADING_ROW, 24); }
// Starts at row 10, the blank row above list row 1, and stops short of the command row 25.
void clear_list_body() { clear_rows(LIST_TOP_ROW, 24); }
void clear_list_row(int16_t k) {
  clear_rows(static_cast<int16_t>(LIST_TOP_ROW + k), static_cast<int16_t>(LIST_TOP_ROW + k));
}

// F6 has no action of its own: the command loop's redraw follows it.
void manual_operation() {}
