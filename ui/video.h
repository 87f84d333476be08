// Text output straight into video memory, the saved screen, display
// blanking and the cursor.
#pragma once
#include <cstdint>

struct screen_pos {
  int16_t row;  // 1..25
  int16_t col;  // 1..80
  uint8_t fg;
  uint8_t bg;
};

// 0: colour memory in step with the retrace, 1: colour memory directly,
// 2: monochrome memory directly. Set once at start-up.
extern int16_t video_method;
// 1 while the monochrome-style palette is in force (set at start-up).
extern int16_t mono_palette;
// The one saved screen, 4000 bytes, allocated at start-up.
extern uint8_t* screen_buffer;

void put_text(const char* text, const screen_pos& pos);
void screen_save();
void screen_restore();
void video_off();
void video_on();
void cursor_hide();
void cursor_show();
void cursor_where(int16_t* row, int16_t* col);
void cursor_to(int16_t row, int16_t col);
void cursor_move(int16_t drow, int16_t dcol);
void read_cell(uint8_t* ch, uint8_t* attr);
void put_char(uint8_t ch);
void put_char_attr(uint8_t ch, uint8_t attr, int16_t count);
void clear_window(int16_t top, int16_t left, int16_t bottom, int16_t right);
