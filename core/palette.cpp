/*
 * Holds the colours in plain globals that palette_select overwrites together from one of two
 * constant columns. They start as the colour column, so drawing before any selection uses the
 * colours of mode 3.
 */
#include "core/palette.h"

#include "ui/video.h"

namespace {

struct palette_column {
  uint8_t normal, bright, alert, status, message, background;
  int16_t mono;
};

constexpr int16_t COLOUR_MODE = 3;
constexpr palette_column COLOUR = {7, 15, 140, 10, 14, 0, 0};
constexpr palette_column MONO = {7, 15, 143, 15, 15, 0, 1};

}  // namespace

uint8_t fg_normal = COLOUR.normal;
uint8_t fg_bright = COLOUR.bright;
uint8_t fg_alert = COLOUR.alert;
uint8_t fg_status = COLOUR.status;
uint8_t fg_message = COLOUR.message;
uint8_t bg_normal = COLOUR.background;
int16_t editor_active = 0;
int16_t overlay_active = 0;

void palette_select(int16_t video_mode) {
  const palette_column& c = video_mode == COLOUR_MODE ? COLOUR : MONO;
  fg_normal = c.normal;
  fg_bright = c.bright;
  fg_alert = c.alert;
  fg_status = c.status;
  fg_message = c.message;
  bg_normal = c.background;
  mono_palette = c.mono;
}

void palette_reset() {
  // Going through palette_select also puts mono_palette back to 0.
  palette_select(COLOUR_MODE);
  editor_active = 0;
  overlay_active = 0;
}
