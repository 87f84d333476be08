/*
 * Lets a caller look at the emulated screen, cursor and speaker and type keys, without a terminal.
 * Screen reads turn a 1-based row and column into a byte offset and load one cell from video
 * memory, by default from the segment now shown; the character is the low byte and the attribute
 * the high byte.
 */
#include "platform/headless.h"

#include "platform/keyboard.h"
#include "platform/video.h"

namespace {
// Two bytes to a cell: with 80 columns, row 2, column 3 gives (80 + 2) * 2 = 164. Rows and columns
// are not checked.
uint16_t offset_of(int row, int col) {
  return static_cast<uint16_t>(((row - 1) * SCREEN_COLS + (col - 1)) * 2);
}
}  // namespace

std::string headless_row_text(int row) { return headless_row_text(row, video_shown_segment()); }

std::string headless_row_text(int row, uint16_t seg) {
  std::string text(SCREEN_COLS, ' ');
  for (int col = 1; col <= SCREEN_COLS; ++col)
    text[col - 1] = static_cast<char>(vmem_load_cell(seg, offset_of(row, col)) & 0xFF);
  return text;
}

uint8_t headless_char(int row, int col) {
  return vmem_load_cell(video_shown_segment(), offset_of(row, col)) & 0xFF;
}

uint8_t headless_attr(int row, int col) { return headless_attr(row, col, video_shown_segment()); }

uint8_t headless_attr(int row, int col, uint16_t seg) {
  return vmem_load_cell(seg, offset_of(row, col)) >> 8;
}

void headless_cursor(int* row, int* col) {
  // video_cursor counts from 0, the callers here from 1.
  video_cursor(row, col);
  ++*row;
  ++*col;
}

bool headless_cursor_visible() { return !video_cursor_hidden(); }
uint16_t headless_cursor_shape() { return video_cursor_shape(); }
bool headless_display_on() { return video_display_enabled(); }
uint8_t headless_video_mode() { return video_mode(); }

bool headless_key(uint8_t ch) { return kbd_push(kbd_char(ch)); }
bool headless_extended_key(uint8_t scan) { return kbd_push(kbd_extended(scan)); }

// Stops at the first key that does not fit; those before it stay in the buffer.
bool headless_type(const char* text) {
  for (; *text; ++text)
    if (!headless_key(static_cast<uint8_t>(*text))) return false;
  return true;
}

std::vector<tone_record> headless_tones() {
  std::vector<tone_record> tones;
  for (int i = 0; i < speaker_log_count(); ++i) tones.push_back(speaker_log_entry(i));
  return tones;
}

bool headless_tone_on() { return speaker_sounding(); }
