// The status screen: the frame, both systems' current-status lines, the event
// list of the shown system, the satellite list page, and the dispatcher that
// redraws rows 9 to 24 by screen mode.
#pragma once
#include <cstdint>

inline constexpr int16_t LIST_ROWS = 13;       // screen rows 11 to 23
inline constexpr int16_t LIST_HILITE_ROW = 7;  // screen row 17

void draw_status_frame();
void show_current_status(int16_t system);
void draw_event_list();
void show_schedule_state();
void show_events_label();
void show_event_count();
void show_screen_mode(int16_t mode);
void satellite_list_page();
void park_cursor();
void clear_screen_all();
void clear_list_area();
void clear_list_body();
void clear_list_row(int16_t k);
void manual_operation();
