#include "core/controller_reset.h"

#include <cstdlib>

#include "core/config.h"
#include "core/event_tables.h"
#include "core/palette.h"
#include "core/state.h"
#include "setup/help_text.h"
#include "ui/video.h"

void controller_reset() {
  state_reset();
  event_tables_reset();
  config_reset();
  palette_reset();
  help_text_reset();
  std::free(screen_buffer);
  screen_buffer = nullptr;
  video_method = 1;
}
