#include "ui/keyboard.h"

#include "platform/keyboard.h"

uint8_t read_key() {
  // Waiting inside the console service would hold every process still; the
  // status poll halts from the program's own context instead.
  while (dos_input_status() == 0) {
  }
  return dos_read_key();
}

int16_t key_waiting() { return dos_input_status() != 0 ? 1 : 0; }
