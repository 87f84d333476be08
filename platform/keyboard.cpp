#include "platform/keyboard.h"

#include "platform/cpu.h"

namespace {
uint16_t buffer[KBD_BUFFER_KEYS];
int head = 0, count = 0;
// The scan code of an extended key whose 0 has been read: the next read
// returns it.
int pending_scan = -1;
// The last status poll found nothing: the program is idling, so the next
// empty poll halts.
bool last_poll_empty = false;
uint32_t arrivals = 0;

bool waiting() { return count > 0 || pending_scan >= 0; }

// The next code of the next key; there must be one.
uint8_t take_code() {
  last_poll_empty = false;
  if (pending_scan >= 0) {
    uint8_t scan = static_cast<uint8_t>(pending_scan);
    pending_scan = -1;
    return scan;
  }
  uint16_t key = buffer[head];
  head = (head + 1) % KBD_BUFFER_KEYS;
  --count;
  uint8_t ch = key & 0xFF;
  if (ch == 0) pending_scan = key >> 8;
  return ch;
}
}  // namespace

bool kbd_push(uint16_t key) {
  service_guard in_service;
  if (count == KBD_BUFFER_KEYS) return false;
  buffer[(head + count) % KBD_BUFFER_KEYS] = key;
  ++count;
  ++arrivals;
  return true;
}

bool kbd_available() { return waiting(); }
uint32_t kbd_arrivals() { return arrivals; }

void kbd_reset() {
  head = count = 0;
  arrivals = 0;
  pending_scan = -1;
  last_poll_empty = false;
}

uint8_t dos_read_key() {
  for (;;) {
    {
      service_guard in_service;
      if (waiting()) return take_code();
    }
    // Outside the service: the halt is the program idling, and the tick that
    // ends it may switch to another process.
    cpu_halt();
  }
}

uint8_t dos_input_status() {
  {
    service_guard in_service;
    if (waiting()) {
      last_poll_empty = false;
      return 0xFF;
    }
    if (!last_poll_empty) {
      last_poll_empty = true;
      return 0;
    }
  }
  cpu_halt();
  service_guard in_service;
  last_poll_empty = !waiting();
  return last_poll_empty ? 0 : 0xFF;
}
