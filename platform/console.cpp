/*
 * Writes text straight to the host's streams, or collects it per handle while a running machine
 * shows the terminal.
 */
#include "platform/console.h"

#include <cstdio>
#include <string>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace {
std::string held[3];
bool holding() {
  return machine_current_config().display == display_kind::terminal && machine_running();
}
}  // namespace

void dos_write(int handle, const char* text) {
  service_guard in_service;
  if (handle != STDOUT_HANDLE && handle != STDERR_HANDLE) return;
  if (holding()) {
    held[handle] += text;
    return;
  }
  FILE* f = handle == STDOUT_HANDLE ? stdout : stderr;
  std::fputs(text, f);
  std::fflush(f);
}

// Does not ask holding(), so the terminal must be restored first. Standard output goes out before
// standard error, whatever order they were written in.
void console_flush() {
  service_guard in_service;
  for (int h : {STDOUT_HANDLE, STDERR_HANDLE}) {
    if (held[h].empty()) continue;
    FILE* f = h == STDOUT_HANDLE ? stdout : stderr;
    std::fputs(held[h].c_str(), f);
    std::fflush(f);
    held[h].clear();
  }
}
