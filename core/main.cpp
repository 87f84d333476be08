// downlink: the controller, on the emulated PC with the real timer and the
// terminal.
#include "core/main_task.h"
#include "kernel/kernel.h"
#include "platform/machine.h"

namespace {
void boot() { kernel_start(main_task); }
}  // namespace

int main() {
  machine_config config;
  config.ticks = tick_source::real;
  config.display = display_kind::terminal;
  return machine_main(config, boot);
}
