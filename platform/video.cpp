/*
 * Simulates a colour and a monochrome text adapter in file-static memory, registers and a
 * simulated beam, with one mode and one cursor shared by both. Stores from outside and the BIOS
 * services that write cells both end in vmem_write, while scrolling works on the bytes directly.
 * The mode picks which adapter the services write to and which one the shown state describes.
 * Changes raise generation, which a reader can compare with the value it last saw to tell whether
 * anything may have changed.
 */
#include "platform/video.h"

#include <cstring>

#include "platform/cpu.h"

namespace {
uint8_t color_mem[VIDEO_MEM_BYTES];
uint8_t mono_mem[VIDEO_MEM_BYTES];
uint8_t mode = 3;
// 0x29 includes MODE_ENABLE (0x08) and MODE_BLINK (0x20), so the display is on and bit 7 blinks
// from the start.
uint8_t color_mode_reg = 0x29;
uint8_t mono_mode_reg = 0x29;
uint8_t cursor_row = 0, cursor_col = 0;
uint16_t cursor_shape = 0x0607;
uint32_t generation = 0;

// The simulated beam, advanced by one step per status read so that the
// synchronised writer always sees retraces come and go: each of 200 drawn
// lines is 6 reads of display and 2 of horizontal retrace, then 320 reads of
// vertical retrace.
constexpr uint32_t LINE_READS = 8;
constexpr uint32_t LINE_DRAWN_READS = 6;
constexpr uint32_t DRAWN_READS = 200 * LINE_READS;
constexpr uint32_t FRAME_READS = DRAWN_READS + 320;
uint32_t beam = 0;

uint8_t* memory_of(uint16_t seg) {
  if (seg == SEG_COLOR) return color_mem;
  if (seg == SEG_MONO) return mono_mem;
  return nullptr;
}

uint16_t bios_segment() { return mode == 7 ? SEG_MONO : SEG_COLOR; }
// Row and column come unchecked from service 0x02. The largest pair, 255 and 255, gives 41310,
// which still fits 16 bits but lies past the 16 KiB, so a store there is dropped.
uint16_t cursor_offset() {
  return static_cast<uint16_t>((cursor_row * SCREEN_COLS + cursor_col) * 2);
}

void fill_cells(uint16_t seg, uint16_t offset, uint16_t cell, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    vmem_store_cell(seg, static_cast<uint16_t>(offset + 2 * i), cell);
}

// Other modes are ignored and leave everything here as it was. The mode must change first, since
// bios_segment depends on it; just the selected adapter's memory is blanked and its register set,
// so the other adapter keeps its contents.
void set_mode(uint8_t m) {
  if (m != 2 && m != 3 && m != 7) return;
  mode = m;
  uint16_t seg = bios_segment();
  fill_cells(seg, 0, BLANK_CELL, VIDEO_MEM_BYTES / 2);
  if (m == 7)
    mono_mode_reg = 0x29;
  else
    color_mode_reg = m == 2 ? 0x2D : 0x29;
  cursor_row = cursor_col = 0;
  cursor_shape = m == 7 ? 0x0C0D : 0x0607;
}

// With top 5, bottom 10 and 2 lines, rows 7 to 10 move to 5 to 8, then rows 9 and 10 are blanked
// with attr. Moving from the top down reads each row before it is overwritten. A count of 0 or
// above the height becomes the height, so nothing moves and the whole window is blanked.
void scroll_up(uint8_t lines, uint8_t attr, int top, int left, int bottom, int right) {
  if (bottom > SCREEN_ROWS - 1) bottom = SCREEN_ROWS - 1;
  if (right > SCREEN_COLS - 1) right = SCREEN_COLS - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  uint8_t* mem = memory_of(bios_segment());
  auto at = [&](int r, int c) { return mem + (r * SCREEN_COLS + c) * 2; };
  int width = right - left + 1;
  for (int r = top; r + lines <= bottom; ++r)
    std::memmove(at(r, left), at(r + lines, left), width * 2);
  for (int r = bottom - lines + 1; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      at(r, c)[0] = 0x20;
      at(r, c)[1] = attr;
    }
}
}  // namespace

void vmem_write(uint16_t seg, uint16_t offset, const void* bytes, uint32_t count) {
  service_guard in_service;
  uint8_t* mem = memory_of(seg);
  if (!mem) return;
  auto* src = static_cast<const uint8_t*>(bytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t at = static_cast<uint16_t>(offset + i);
    if (at < VIDEO_MEM_BYTES) mem[at] = src[i];
  }
  ++generation;
}

void vmem_read(uint16_t seg, uint16_t offset, void* bytes, uint32_t count) {
  service_guard in_service;
  const uint8_t* mem = memory_of(seg);
  auto* dst = static_cast<uint8_t*>(bytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t at = static_cast<uint16_t>(offset + i);
    dst[i] = mem && at < VIDEO_MEM_BYTES ? mem[at] : 0xFF;
  }
}

void vmem_store_cell(uint16_t seg, uint16_t offset, uint16_t cell) {
  uint8_t bytes[2] = {static_cast<uint8_t>(cell), static_cast<uint8_t>(cell >> 8)};
  vmem_write(seg, offset, bytes, 2);
}

uint16_t vmem_load_cell(uint16_t seg, uint16_t offset) {
  uint8_t bytes[2];
  vmem_read(seg, offset, bytes, 2);
  return make_cell(bytes[0], bytes[1]);
}

void video_bios(uint16_t regs[4]) {
  service_guard in_service;
  uint16_t& ax = regs[0];
  uint16_t& bx = regs[1];
  uint16_t& cx = regs[2];
  uint16_t& dx = regs[3];
  uint8_t ah = ax >> 8, al = ax & 0xFF, bh = bx >> 8, bl = bx & 0xFF;
  uint8_t ch = cx >> 8, cl = cx & 0xFF, dh = dx >> 8, dl = dx & 0xFF;
  switch (ah) {
    case 0x00:
      set_mode(al);
      break;
    case 0x01:
      cursor_shape = cx;
      break;
    case 0x02:
      if (bh == 0) {
        cursor_row = dh;
        cursor_col = dl;
      }
      break;
    case 0x03:
      dx = static_cast<uint16_t>(cursor_row << 8 | cursor_col);
      cx = cursor_shape;
      break;
    case 0x06:
      scroll_up(al, bh, ch, cl, dh, dl);
      break;
    case 0x08:
      if (bh == 0) ax = vmem_load_cell(bios_segment(), cursor_offset());
      break;
    case 0x09:
      if (bh == 0) fill_cells(bios_segment(), cursor_offset(), make_cell(al, bl), cx);
      break;
    // Stores the character byte alone at every second offset, so the attributes already there
    // stay. The cursor does not move.
    case 0x0A:
      if (bh == 0)
        for (uint32_t i = 0; i < cx; ++i)
          vmem_write(bios_segment(), static_cast<uint16_t>(cursor_offset() + 2 * i), &al, 1);
      break;
    case 0x0F:
      // AH is the column count and AL the mode: mode 3 gives 0x5003.
      ax = static_cast<uint16_t>(SCREEN_COLS << 8 | mode);
      bx = static_cast<uint16_t>(bx & 0x00FF);  // page 0
      break;
    default:
      // An unsupported service returns the registers unchanged and leaves generation alone.
      return;
  }
  ++generation;
}

uint8_t video_status_read() {
  service_guard in_service;
  // Reads 0 to 5 of a drawn line return 0, reads 6 and 7 STATUS_RETRACE; beam positions 1600 to
  // 1919 return both bits, then the beam wraps to 0.
  uint32_t at = beam;
  beam = (beam + 1) % FRAME_READS;
  if (at >= DRAWN_READS) return STATUS_RETRACE | STATUS_VERTICAL;
  return at % LINE_READS >= LINE_DRAWN_READS ? STATUS_RETRACE : 0;
}

void video_mode_control(uint16_t port, uint8_t value) {
  service_guard in_service;
  if (port == PORT_COLOR_MODE)
    color_mode_reg = value;
  else if (port == PORT_MONO_MODE)
    mono_mode_reg = value;
  else
    return;
  ++generation;
}

uint8_t video_mode() { return mode; }
uint16_t video_shown_segment() { return mode == 7 ? SEG_MONO : SEG_COLOR; }
bool video_display_enabled() {
  return ((mode == 7 ? mono_mode_reg : color_mode_reg) & MODE_ENABLE) != 0;
}
bool video_blink_enabled() {
  return ((mode == 7 ? mono_mode_reg : color_mode_reg) & MODE_BLINK) != 0;
}
void video_cursor(int* row, int* col) {
  *row = cursor_row;
  *col = cursor_col;
}
uint16_t video_cursor_shape() { return cursor_shape; }
// Bits 5 and 6 of the start line set to 01 switch the cursor off.
bool video_cursor_hidden() { return ((cursor_shape >> 8) & 0x60) == 0x20; }
const uint8_t* video_memory(uint16_t seg) { return memory_of(seg); }
uint32_t video_generation() { return generation; }

void video_reset(uint8_t m) {
  service_guard in_service;
  // Both memories are blanked here, whereas set_mode blanks one. At the end generation is raised,
  // not cleared, so a reader holding an older value still notices.
  fill_cells(SEG_COLOR, 0, BLANK_CELL, VIDEO_MEM_BYTES / 2);
  fill_cells(SEG_MONO, 0, BLANK_CELL, VIDEO_MEM_BYTES / 2);
  mode = m;
  color_mode_reg = m == 2 ? 0x2D : 0x29;
  mono_mode_reg = 0x29;
  cursor_row = cursor_col = 0;
  cursor_shape = m == 7 ? 0x0C0D : 0x0607;
  beam = 0;
  ++generation;
}
