/*
 * Drives the 80 by 25 text screen by two routes: texts and whole-screen copies go straight to
 * video memory, while cursor moves, single characters and window clearing go through the video
 * BIOS. video_method steers the direct route, choosing the segment and whether writes wait for the
 * retrace. screen_save fills screen_buffer and screen_restore draws from it, so the save must come
 * first. Callers count rows and columns from 1, memory offsets and BIOS registers from 0.
 */
#include "ui/video.h"

#include <cstring>

#include "platform/ports.h"
#include "platform/video.h"

// 0 writes colour memory in step with the retrace, 1 writes it at once, 2 writes monochrome
// memory; write_cells draws nothing for other values.
int16_t video_method = 1;
int16_t mono_palette = 0;
// Must point to 4000 bytes before a save or restore: 2000 cells, character byte then attribute.
// Nothing here allocates it.
uint8_t* screen_buffer = nullptr;

namespace {
constexpr int ROW_CELLS = 80;
constexpr int BURST_CELLS = 250;
// A retrace bit that stays set for this many reads is a vertical retrace.
constexpr int PROBE_READS = 6;

uint16_t screen_segment() { return video_method == 2 ? SEG_MONO : SEG_COLOR; }

// Reads the status until bit 0 is clear, at most PROBE_READS times; true when
// it stayed set throughout (a vertical retrace).
bool vertical_retrace() {
  for (int i = 0; i < PROBE_READS; ++i)
    if (!(port_in(PORT_COLOR_STATUS) & STATUS_RETRACE)) return false;
  return true;
}

// The local array limits count to 2000 cells, one full screen.
void store_cells(uint16_t seg, uint16_t offset, const uint16_t* cells, int count) {
  uint8_t bytes[2 * 2000];
  for (int i = 0; i < count; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(cells[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(cells[i] >> 8);
  }
  vmem_write(seg, offset, bytes, static_cast<uint32_t>(2 * count));
}

// Colour memory written only while the display is in retrace: one cell per
// horizontal retrace, up to 250 at once in a vertical one.
void write_synced(const uint16_t* cells, int n, uint16_t offset) {
  while (n > 0) {
    // This retrace may be nearly over, so one cell is written before the status is read again.
    if (vertical_retrace()) {
      store_cells(SEG_COLOR, offset, cells, 1);
      ++cells, offset += 2, --n;
      continue;
    }
    while (n > 0) {
      // The display was seen active before this test, so a vertical retrace found here has only
      // just begun and has room for a burst: of 300 cells left, 250 go now.
      if (vertical_retrace()) {
        int burst = n < BURST_CELLS ? n : BURST_CELLS;
        store_cells(SEG_COLOR, offset, cells, burst);
        cells += burst, offset = static_cast<uint16_t>(offset + 2 * burst), n -= burst;
        break;
      }
      // Bit 0 was just seen clear, so this catches the start of a retrace, not its tail.
      while (!(port_in(PORT_COLOR_STATUS) & STATUS_RETRACE)) {
      }
      store_cells(SEG_COLOR, offset, cells, 1);
      ++cells, offset += 2, --n;
    }
  }
}

void write_cells(const uint16_t* cells, int n, uint16_t offset) {
  if (n == 0) return;
  switch (video_method) {
    case 0:
      write_synced(cells, n, offset);
      break;
    case 1:
      store_cells(SEG_COLOR, offset, cells, n);
      break;
    case 2:
      store_cells(SEG_MONO, offset, cells, n);
      break;
    default:
      break;
  }
}

// out carries AX, BX, CX and DX into the call and brings the results back: cursor_where reads
// out[3], read_cell out[0].
void bios(uint8_t service, uint8_t al, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t out[4]) {
  out[0] = static_cast<uint16_t>(service << 8 | al);
  out[1] = bx;
  out[2] = cx;
  out[3] = dx;
  video_bios(out);
}

void set_cursor_shape(uint16_t shape) {
  uint16_t r[4];
  bios(0x01, 0, 0, shape, 0, r);
}

int16_t clamp(int16_t v, int16_t hi) { return v < 1 ? 1 : v > hi ? hi : v; }

void copy_and_blank() {
  uint16_t seg = screen_segment();
  for (int i = 0; i < 2000; ++i) {
    uint16_t offset = static_cast<uint16_t>(2 * i);
    uint16_t cell = vmem_load_cell(seg, offset);
    screen_buffer[2 * i] = static_cast<uint8_t>(cell);
    screen_buffer[2 * i + 1] = static_cast<uint8_t>(cell >> 8);
    vmem_store_cell(seg, offset, BLANK_CELL);
  }
}
}  // namespace

void put_text(const char* text, const screen_pos& pos) {
  // Row 2, column 3 gives 160 + 4 = 164.
  uint16_t offset = static_cast<uint16_t>((pos.row - 1) * 160 + (pos.col - 1) * 2);
  uint8_t attr = static_cast<uint8_t>(pos.bg << 4 | pos.fg);
  uint16_t cells[ROW_CELLS];
  int n = 0;
  while (n < ROW_CELLS && text[n] != '\0') {
    cells[n] = make_cell(static_cast<uint8_t>(text[n]), attr);
    ++n;
  }
  write_cells(cells, n, offset);
}

void screen_save() {
  if (video_method == 1 || video_method == 2) {
    copy_and_blank();
    return;
  }
  // Unsynchronised reads and writes with the display dark show no snow.
  video_off();
  copy_and_blank();
  video_on();
}

void screen_restore() {
  if (video_method == 1 || video_method == 2) {
    vmem_write(screen_segment(), 0, screen_buffer, 4000);
    return;
  }
  uint16_t cells[2000];
  for (int i = 0; i < 2000; ++i)
    cells[i] = make_cell(screen_buffer[2 * i], screen_buffer[2 * i + 1]);
  write_synced(cells, 2000, 0);
}

void video_off() {
  // Must be tested before the plain mono_palette case, which would match too. The mode port bytes
  // in video_on are these plus 0x08: 0x21 becomes 0x29, 0x25 becomes 0x2D.
  if (mono_palette == 1 && video_method == 2) {
    port_out(PORT_MONO_MODE, 0x21);
    port_out(PORT_COLOR_MODE, 0x25);
    port_out(PORT_COLOR_MODE, 0x21);
  } else if (mono_palette == 1) {
    port_out(PORT_COLOR_STATUS, 0x20);
    port_out(PORT_COLOR_MODE, 0x25);
    port_out(PORT_COLOR_MODE, 0x21);
  } else {
    port_out(PORT_COLOR_STATUS, 0x20);
    port_out(PORT_COLOR_MODE, 0x21);
  }
}

void video_on() {
  if (mono_palette == 1 && video_method == 2) {
    port_out(PORT_MONO_MODE, 0x29);
    port_out(PORT_COLOR_MODE, 0x2D);
    port_out(PORT_COLOR_MODE, 0x29);
  } else if (mono_palette == 1) {
    port_out(PORT_COLOR_STATUS, 0x21);
    port_out(PORT_COLOR_MODE, 0x2D);
    port_out(PORT_COLOR_MODE, 0x29);
  } else {
    port_out(PORT_COLOR_STATUS, 0x21);
    port_out(PORT_COLOR_MODE, 0x29);
  }
}

void cursor_hide() { set_cursor_shape(0x2000); }

void cursor_show() { set_cursor_shape(video_method == 2 ? 0x0C0D : 0x0607); }

void cursor_where(int16_t* row, int16_t* col) {
  uint16_t r[4];
  bios(0x03, 0, 0, 0, 0, r);
  *row = static_cast<int16_t>((r[3] >> 8) + 1);
  *col = static_cast<int16_t>((r[3] & 0xFF) + 1);
}

void cursor_to(int16_t row, int16_t col) {
  row = clamp(row, 25);
  col = clamp(col, 80);
  uint16_t r[4];
  bios(0x02, 0, 0, 0, static_cast<uint16_t>((row - 1) << 8 | (col - 1)), r);
}

// The clamping in cursor_to stops the move at the screen edge: column 80 plus 1 stays at 80 and
// does not wrap.
void cursor_move(int16_t drow, int16_t dcol) {
  int16_t row, col;
  cursor_where(&row, &col);
  cursor_to(static_cast<int16_t>(row + drow), static_cast<int16_t>(col + dcol));
}

void read_cell(uint8_t* ch, uint8_t* attr) {
  uint16_t r[4];
  bios(0x08, 0, 0, 0, 0, r);
  *ch = static_cast<uint8_t>(r[0]);
  *attr = static_cast<uint8_t>(r[0] >> 8);
}

// Changes the character only: the cell keeps its attribute and the cursor stays where it is.
void put_char(uint8_t ch) {
  uint16_t r[4];
  bios(0x0A, ch, 0, 1, 0, r);
}

void put_char_attr(uint8_t ch, uint8_t attr, int16_t count) {
  uint16_t r[4];
  bios(0x09, ch, attr, static_cast<uint16_t>(count), 0, r);
}

void clear_window(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  top = clamp(top, 25);
  bottom = clamp(bottom, 25);
  left = clamp(left, 80);
  right = clamp(right, 80);
  uint16_t r[4];
  // Scrolling by 0 lines blanks the whole window, using the attribute 0x07 in the high byte of
  // 0x0700. For the full screen the corners are 0 and 0x184F.
  bios(0x06, 0, 0x0700, static_cast<uint16_t>((top - 1) << 8 | (left - 1)),
       static_cast<uint16_t>((bottom - 1) << 8 | (right - 1)), r);
}
