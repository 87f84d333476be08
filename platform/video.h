// The text video adapters: colour memory at B800 and monochrome memory at
// B000, the adapters' status and mode-control registers, and the BIOS video
// services (interrupt 0x10) on them.
#pragma once
#include <cstdint>

inline constexpr uint16_t SEG_COLOR = 0xB800;
inline constexpr uint16_t SEG_MONO = 0xB000;
inline constexpr uint32_t VIDEO_MEM_BYTES = 16384;  // each adapter's memory
inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;
inline constexpr int SCREEN_CELLS = SCREEN_ROWS * SCREEN_COLS;
inline constexpr uint16_t BLANK_CELL = 0x0720;  // character 0x20, attribute 0x07

inline constexpr uint16_t PORT_COLOR_MODE = 0x3D8;
inline constexpr uint16_t PORT_COLOR_STATUS = 0x3DA;
inline constexpr uint16_t PORT_MONO_MODE = 0x3B8;
inline constexpr uint8_t MODE_ENABLE = 0x08;  // mode control: display on
inline constexpr uint8_t MODE_BLINK = 0x20;   // mode control: bit 7 blinks
inline constexpr uint8_t STATUS_RETRACE = 0x01;
inline constexpr uint8_t STATUS_VERTICAL = 0x08;

// A cell as a 16-bit store puts it: character in the low byte.
inline constexpr uint16_t make_cell(uint8_t ch, uint8_t attr) {
  return static_cast<uint16_t>(ch | attr << 8);
}

// Memory access at segment:offset, as the processor would: offsets are 16-bit
// and wrap within the segment; bytes past the adapter's 16 KiB are dropped on
// a store and read as 0xFF; a segment other than B800 and B000 holds nothing.
void vmem_write(uint16_t seg, uint16_t offset, const void* bytes, uint32_t count);
void vmem_read(uint16_t seg, uint16_t offset, void* bytes, uint32_t count);
void vmem_store_cell(uint16_t seg, uint16_t offset, uint16_t cell);
uint16_t vmem_load_cell(uint16_t seg, uint16_t offset);

// BIOS video services: AX, BX, CX, DX in, the same four registers out.
// 0x00 set mode (2, 3, 7), 0x01 cursor shape, 0x02/0x03 cursor position,
// 0x06 scroll up (0 lines: clear), 0x08 read the cell at the cursor, 0x09/0x0A
// write at the cursor, 0x0F read the mode. Page 0 only.
void video_bios(uint16_t regs[4]);

// Adapter registers, reached through the port dispatch.
uint8_t video_status_read();
void video_mode_control(uint16_t port, uint8_t value);

// What the displayed adapter shows, for the terminal's scan-out.
uint8_t video_mode();
uint16_t video_shown_segment();  // B000 in mode 7, else B800
bool video_display_enabled();
bool video_blink_enabled();
void video_cursor(int* row, int* col);  // 0-based, as the BIOS keeps it
uint16_t video_cursor_shape();          // start line << 8 | end line
bool video_cursor_hidden();
const uint8_t* video_memory(uint16_t seg);  // 16 KiB; nullptr for another segment
// Changes whenever anything above may have changed.
uint32_t video_generation();

// Power-on state in the given text mode: both memories blank, cursor at the
// top left with the mode's underline shape, displays enabled.
void video_reset(uint8_t mode);
