/*
 * Sends each port access to the video or speaker code by port number, under a service_guard.
 * Writes also go into a fixed ring before the dispatch, so one that no device takes is still
 * logged; reads are not.
 */
#include "platform/ports.h"

#include "platform/cpu.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace {
port_write log_ring[PORT_LOG_MAX];
int log_first = 0, log_count = 0;

void log_write(uint16_t port, uint8_t value) {
  if (log_count == PORT_LOG_MAX) {
    // Once the ring is full, log_first is both the oldest entry and the place to overwrite: the
    // 33rd write lands in slot 0 and slot 1 becomes the oldest.
    log_ring[log_first] = {port, value};
    log_first = (log_first + 1) % PORT_LOG_MAX;
  } else {
    log_ring[(log_first + log_count++) % PORT_LOG_MAX] = {port, value};
  }
}
}  // namespace

uint8_t port_in(uint16_t port) {
  service_guard in_service;
  switch (port) {
    case PORT_COLOR_STATUS:
      return video_status_read();
    case PORT_PIT_CH2:
      return pit_ch2_read();
    case PORT_SPEAKER_GATE:
      return speaker_gate_read();
    default:
      return 0xFF;  // the mode-control registers are write-only
  }
}

void port_out(uint16_t port, uint8_t value) {
  service_guard in_service;
  log_write(port, value);
  switch (port) {
    case PORT_COLOR_MODE:
    case PORT_MONO_MODE:
      video_mode_control(port, value);
      break;
    case PORT_PIT_COMMAND:
      pit_command(value);
      break;
    case PORT_PIT_CH2:
      pit_ch2_write(value);
      break;
    case PORT_SPEAKER_GATE:
      speaker_gate_write(value);
      break;
    default:
      break;  // 0x3DA among them: the colour adapter's status is read-only
  }
}

int port_log_count() { return log_count; }
// i runs from 0, the oldest, to port_log_count() - 1.
port_write port_log_entry(int i) { return log_ring[(log_first + i) % PORT_LOG_MAX]; }
void port_log_clear() { log_first = log_count = 0; }
