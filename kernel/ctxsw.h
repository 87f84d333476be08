// Switching the processor from one process to another.
#pragma once
#include <cstdint>

// Switches stacks (platform/host_switch) and carries the processor flags
// word, with its interrupt flag, across: the switch disables interrupts, and
// the process switched back to gets its own flags again.
void ctx_switch(uintptr_t* old_sp, uintptr_t* new_sp);
