// The one routine that knows how a stack is saved (host_switch.S), and the
// first frame of a stack that has never run.
#pragma once
#include <cstdint>

// Saves the callee-saved registers and the floating-point control words on
// the current stack, stores the stack pointer through save_sp, loads load_sp
// and restores the same from there.
extern "C" void host_switch(void** save_sp, void* load_sp);

// Builds, below top, a frame from which host_switch "returns" into entry with
// the stack as a call would leave it: above entry's own return address
// (returns_to, or 0 where entry never returns) lies an 8-byte argument area.
// Returns the stack pointer to load.
void* host_first_frame(char* top, void (*entry)(), void (*returns_to)());
