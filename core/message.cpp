/*
 * Turns a message number into coloured text; a refused call returns silently and leaves the line
 * as it was.
 */
#include "core/message.h"

#include "core/palette.h"
#include "ui/video.h"

void show_message(int16_t style, int16_t number) {
  if (overlay_active != 0) return;
  if (number < 0 || number >= MESSAGE_COUNT) return;
  const screen_pos pos = {25, 1, style == STYLE_ALERT ? fg_alert : fg_message, bg_normal};
  put_text(message_table[number].text, pos);
}
