// A small program on the real terminal: it draws known cells and shows the
// PC codes of every key it reads, until 'q'. Row 10 counts the keys, row 11
// shows the last key's codes ("0 59" for F1).
#include <cstdio>

#include "kernel/kernel.h"
#include "kernel/proc.h"
#include "platform/machine.h"
#include "ui/keyboard.h"
#include "ui/video.h"

namespace {
void show(int16_t row, const char* text, uint8_t fg) { put_text(text, {row, 1, fg, 0}); }

void probe_main() {
  video_method = 1;
  cursor_show();
  show(1, "\xAF\xCD\x10<", 7);         // » ═ ► then a marker
  put_text("ALERT", {2, 1, 140, 0});   // fg_alert in colour: blinking light red
  put_text("STATUS", {2, 10, 10, 0});  // fg_status in colour: light green
  put_text("BRIGHT", {2, 20, 15, 1});
  int count = 0;
  char line[81];
  std::snprintf(line, sizeof line, "N=%04d", count);
  show(10, line, 7);
  cursor_to(20, 1);
  for (;;) {
    uint8_t c = read_key();
    if (c == 'q') break;
    if (c == 0)
      std::snprintf(line, sizeof line, "KEY=0 %-3d   ", read_key());
    else
      std::snprintf(line, sizeof line, "KEY=%-3d     ", c);
    show(11, line, 7);
    std::snprintf(line, sizeof line, "N=%04d", ++count);
    show(10, line, 7);
  }
  proc_kill(1);
}

void boot() { kernel_start(probe_main); }
}  // namespace

int main() {
  machine_config cfg;
  cfg.ticks = tick_source::real;
  cfg.display = display_kind::terminal;
  return machine_main(cfg, boot);
}
