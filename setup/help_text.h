// The help text: ctrl.hlp read whole at start-up, and the topic of the screen
// or field now open.
#pragma once
#include <cstdint>

// Set once by the start-up (process 1), then only read.
extern char* help_text;      // the file as read in text mode; nullptr when not loaded
extern int32_t help_length;  // bytes in help_text
extern int16_t help_loaded;  // 1 when help_text holds the file
// Written by every screen and field of the keyboard process.
extern int16_t help_topic;

// The largest help file kept: its size is a 16-bit count.
inline constexpr int32_t HELP_MAX_BYTES = 65535;

// Reads ctrl.hlp into help_text (help_loaded 1), or leaves help unavailable
// (help_loaded 0) when the file is missing, larger than HELP_MAX_BYTES or
// there is no memory for it.
void load_help_text();
void help_text_reset();
