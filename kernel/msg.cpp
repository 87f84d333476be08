/*
 * Passes single words between processes through the msg and has_msg fields of proc_table. A send
 * readies a receiver that is blocked in msg_receive.
 */
#include "kernel/msg.h"

#include "kernel/proc.h"

namespace {
enum class wake { reschedule, quiet };

int16_t deliver(int16_t pid, int16_t msg, bool force, wake how) {
  intr_guard off;
  proc_entry& p = proc_table[pid];
  // An unread message refuses a plain send; a forced one overwrites it.
  if (!force && p.has_msg != 0) return SYSERR;
  p.msg = msg;
  ++p.has_msg;
  if (p.state == PR_RECEIVING) {
    proc_ready(pid);
    if (how == wake::reschedule) reschedule();
  }
  return OK;
}
}  // namespace

int16_t msg_send(int16_t pid, int16_t msg) { return deliver(pid, msg, false, wake::reschedule); }
int16_t msg_send_force(int16_t pid, int16_t msg) {
  return deliver(pid, msg, true, wake::reschedule);
}
int16_t msg_send_quiet(int16_t pid, int16_t msg) { return deliver(pid, msg, false, wake::quiet); }

int16_t msg_receive() {
  intr_guard off;
  proc_entry& p = proc_table[cur_proc];
  if (p.has_msg == 0) {
    p.state = PR_RECEIVING;
    reschedule();
  }
  // Two forced sends leave has_msg at 2 but only the later word, so one receive empties the
  // mailbox.
  p.has_msg = 0;
  return p.msg;
}

int16_t msg_clear() {
  intr_guard off;
  proc_entry& p = proc_table[cur_proc];
  if (p.has_msg == 0) return OK;
  p.has_msg = 0;
  return p.msg;
}
