// Runs a program on the headless PC: entry is process 1 of the kernel, and
// the run ends when it kills itself.
#pragma once
#include "kernel/kernel.h"
#include "platform/machine.h"

namespace device_harness {
inline proc_entry_fn entry = nullptr;
inline void boot() { kernel_start(entry); }

inline int run(proc_entry_fn main_entry, machine_config cfg = {}) {
  entry = main_entry;
  return machine_main(cfg, boot);
}
// Like run, but a program still running after max_ticks of virtual time is
// stopped and gives -1: a test of something that could hang fails instead.
inline int run_for(proc_entry_fn main_entry, uint32_t max_ticks, machine_config cfg = {}) {
  entry = main_entry;
  machine_start(cfg, boot);
  if (machine_running()) machine_run_ticks(max_ticks);
  if (machine_running()) {
    machine_stop();
    return -1;
  }
  return machine_exit_status();
}
}  // namespace device_harness
