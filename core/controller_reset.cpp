/*
 * Runs the module resets in turn; satdat goes in event_tables_reset, so main_task_release later
 * meets a null pointer and frees only the rest.
 */
#include "core/controller_reset.h"

#include "core/config.h"
#include "core/event_tables.h"
#include "core/main_task.h"
#include "core/palette.h"
#include "core/program_clock.h"
#include "core/state.h"
#include "setup/help_text.h"
#include "ui/video.h"

void controller_reset() {
  state_reset();
  event_tables_reset();
  config_reset();
  palette_reset();
  program_clock_reset();
  help_text_reset();
  main_task_release();
  video_method = 1;
}
