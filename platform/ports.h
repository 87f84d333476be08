// The processor's I/O ports: reads and writes go to the device behind the
// port. A port with nothing behind it reads 0xFF and ignores writes.
#pragma once
#include <cstdint>

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
