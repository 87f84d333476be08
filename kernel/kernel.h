// Kernel start-up.
#pragma once
#include "kernel/proc.h"

// Starts the kernel on the start-up thread, which becomes the null process;
// main_entry runs as process 1 with a 4096-byte stack. Never returns.
[[noreturn]] void kernel_start(proc_entry_fn main_entry);
