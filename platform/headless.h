// What a test sees of the emulated PC and how it types: the screen as video
// memory holds it, the cursor, the speaker's tones and the key buffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/speaker.h"

// Row 1..25 of the displayed adapter's memory (or of segment seg), as the 80
// character bytes.
std::string headless_row_text(int row);
std::string headless_row_text(int row, uint16_t seg);
uint8_t headless_char(int row, int col);  // 1-based
uint8_t headless_attr(int row, int col);
uint8_t headless_attr(int row, int col, uint16_t seg);

// The hardware cursor, 1-based, and whether it shows.
void headless_cursor(int* row, int* col);
bool headless_cursor_visible();
uint16_t headless_cursor_shape();
bool headless_display_on();
uint8_t headless_video_mode();

// Typing: a character key, an extended key (its scan code), a whole text.
// False when the key buffer is full.
bool headless_key(uint8_t ch);
bool headless_extended_key(uint8_t scan);
bool headless_type(const char* text);

// The tones sounded so far, oldest first, and whether one sounds now.
std::vector<tone_record> headless_tones();
bool headless_tone_on();
