// The screen vocabulary every part of the controller shares: the palette from
// which all screens take their colours, and who may draw where.
#pragma once
#include <cstdint>

// Colour values for the foreground and background nibbles of a cell attribute.
// Chosen once at start-up from the display mode (palette_select), read by
// every process that draws. mono_palette belongs to the video layer
// (ui/video.h) and is set with them.
extern uint8_t fg_normal;
extern uint8_t fg_bright;
extern uint8_t fg_alert;  // blinks in every column
extern uint8_t fg_status;
extern uint8_t fg_message;
extern uint8_t bg_normal;

// Sets the palette and mono_palette to the column of the text mode: the colour
// column for mode 3, the monochrome-style column for every other mode.
void palette_select(int16_t video_mode);

// Screen ownership (both 0 at start). Whoever sets a flag clears it again and
// redraws what it covered; single stores, read by every drawing process.
// 1: an editing screen owns rows 9 to 24, so no process draws the event list.
extern int16_t editor_active;
// 1: a full-screen page covers the screen, so nothing else is drawn at all.
extern int16_t overlay_active;

// The palette of mode 3 and both flags 0: a new run.
void palette_reset();
