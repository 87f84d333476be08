/*
 * Keeps the flags on the outgoing process's stack, so they return with it.
 */
#include "kernel/ctxsw.h"

#include "platform/cpu.h"
#include "platform/host_switch.h"

void ctx_switch(uintptr_t* old_sp, uintptr_t* new_sp) {
  const uint16_t flags = cpu_cli();
  host_switch(reinterpret_cast<void**>(old_sp), reinterpret_cast<void*>(*new_sp));
  cpu_flags = flags;
}
