// The processor's I/O ports: reads and writes go to the device behind the
// port. A port with nothing behind it reads 0xFF and ignores writes.
#pragma once
#include <cstdint>

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

// The latest writes, oldest first, for tests that check exact register
// sequences.
struct port_write {
  uint16_t port;
  uint8_t value;
};
inline constexpr int PORT_LOG_MAX = 32;
int port_log_count();
port_write port_log_entry(int i);
void port_log_clear();
