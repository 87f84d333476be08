#include "kernel/hook.h"

#include "kernel/proc.h"

hook_entry hook_table[HOOK_SLOTS];
int16_t hooks_used = 0;

int16_t irq_hook(int16_t code, irq_handler handler, int16_t arg) {
  if (hooks_used >= HOOK_SLOTS) return SYSERR;
  hook_entry& h = hook_table[hooks_used++];
  h.vector = static_cast<uint8_t>(code & 0xFF);
  h.chain_first = static_cast<int16_t>((code >> 8) & 0xFF);
  h.old_handler = ivt[h.vector];
  h.handler = handler;
  h.arg = arg;
  ivt[h.vector] = {int_dispatcher, &h};
  return OK;
}

// Latest hook first, so that a vector hooked twice gets its original handler
// back rather than the first hook's entry.
void irq_unhook_all() {
  for (int16_t i = hooks_used - 1; i >= 0; --i)
    ivt[hook_table[i].vector] = hook_table[i].old_handler;
  hooks_used = 0;
}

// The platform enters here with interrupts disabled, on the interrupted
// process's stack when the program's own code was interrupted, else on the
// private interrupt stack.
void int_dispatcher(int_frame* frame, void* record) {
  auto& h = *static_cast<hook_entry*>(record);
  if (h.chain_first & 0xFF) h.old_handler.fn(frame, h.old_handler.ctx);
  if (frame->program) {
    h.handler(h.arg);  // may switch; the process resumes here when switched back
  } else {
    int16_t kept = dispatch_allowed.exchange(0);
    h.handler(h.arg);
    dispatch_allowed.store(kept);
  }
}
