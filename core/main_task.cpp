#include "core/main_task.h"

#include "kernel/proc.h"
#include "platform/console.h"

// The controller's start-up and command loop are not built yet: the program
// says so and ends.
void main_task() {
  dos_write(STDERR_HANDLE, "downlink: the controller is not built yet\n");
  proc_kill(1);
  for (;;) {
  }
}
