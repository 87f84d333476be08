// Interrupt hooking: hook records and the common interrupt dispatcher.
#pragma once
#include <cstdint>

#include "kernel/params.h"
#include "platform/ivt.h"

using irq_handler = void (*)(int16_t arg);

// One hooked vector. The vector table entry points at the record (the entry
// stub: int_dispatcher with the record as its context), so the dispatcher
// finds it.
struct hook_entry {
  uint8_t vector;
  ivt_entry old_handler;
  irq_handler handler;
  int16_t arg;
  int16_t chain_first;  // low byte nonzero: call old_handler first
};

extern hook_entry hook_table[HOOK_SLOTS];
extern int16_t hooks_used;

// Called with interrupts disabled. Returns 1, or -1 when all records are in
// use (then nothing changes).
int16_t irq_hook(int16_t code, irq_handler handler, int16_t arg);
void irq_unhook_all();
void int_dispatcher(int_frame* frame, void* record);
