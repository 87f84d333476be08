/*
 * Ends the program on a failed check, with interrupts off first so that no tick switches processes
 * while the message is written.
 */
#include "kernel/kassert.h"

#include <cstdio>

#include "kernel/hook.h"
#include "kernel/proc.h"
#include "platform/console.h"
#include "platform/machine.h"

void assert_stop(const char* expr, const char* module, int line) {
  intr_disable();
  irq_unhook_all();
  char text[256];
  std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d\n", expr, module, line);
  dos_write(STDERR_HANDLE, text);
  dos_write(STDERR_HANDLE, "Abnormal program termination\n");
  dos_exit(3);
}
