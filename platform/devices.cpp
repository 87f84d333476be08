#include "platform/devices.h"

#include <cstdlib>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/rtc.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {
// The text mode the adapter starts in. DOWNLINK_VIDEO_MODE names it (2, 3 or
// 7; any other number is a mode the program will have to change); unset, a
// terminal with colours starts in mode 3 and one without (or NO_COLOR) in 2.
uint8_t start_mode(const machine_config& cfg) {
  if (cfg.display == display_kind::headless) return static_cast<uint8_t>(cfg.video_mode);
  const char* env = std::getenv("DOWNLINK_VIDEO_MODE");
  if (env && *env) {
    char* end;
    long m = std::strtol(env, &end, 10);
    return *end == '\0' && m >= 0 && m <= 255 ? static_cast<uint8_t>(m) : 0;
  }
  return terminal_has_colours() ? 3 : 2;
}
}  // namespace

void devices_reset() {
  const machine_config& cfg = machine_current_config();
  video_reset(start_mode(cfg));
  kbd_reset();
  speaker_reset();
  port_log_clear();
  rtc_reset();
  terminal_invalidate();
}
