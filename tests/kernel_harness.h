// Runs a kernel with a given main process on the emulated PC.
#pragma once
#include <string>

#include "kernel/kernel.h"
#include "platform/machine.h"

namespace harness {
inline proc_entry_fn main_entry = nullptr;
inline void boot() { kernel_start(main_entry); }

// Runs until the program ends; returns its exit status.
inline int run_kernel(proc_entry_fn entry, tick_source ticks = tick_source::manual) {
  main_entry = entry;
  machine_config cfg;
  cfg.ticks = ticks;
  return machine_main(cfg, boot);
}

// Ends the program from process 1: every other live process is killed first.
void end_program();
}  // namespace harness
