// Turns video memory into terminal output: the cells that changed since the
// last frame, each as its code page 437 glyph in UTF-8 with the attribute as
// ECMA-48 SGR, and the hardware cursor as the terminal's cursor.
#pragma once
#include <cstdint>
#include <string>

#include "platform/video.h"

enum class render_kind : uint8_t {
  colour16,  // the 16 CGA colours as SGR 30-37/90-97 on 40-47
  colour8,   // bright foreground as bold
  mono,      // no colours: bright bold, foreground 1 underlined, background 7 reversed
};

// How one attribute looks on the terminal.
struct cell_style {
  uint8_t fg = 0;  // SGR code, 0 for the terminal's default
  uint8_t bg = 0;
  bool bold = false, underline = false, blink = false, reverse = false, invisible = false;
  bool operator==(const cell_style&) const = default;
};
// mono_attrs: the monochrome adapter's meaning of attributes (mode 7, or a
// terminal without colours). blink_enabled: mode-control bit 5; when clear,
// attribute bit 7 brightens the background instead.
cell_style style_of(uint8_t attr, render_kind kind, bool mono_attrs, bool blink_enabled);

// The colour number of a CGA colour in ANSI order (red and blue swapped).
constexpr uint8_t ansi_colour(uint8_t cga) {
  return static_cast<uint8_t>((cga & 8) | (cga & 1) << 2 | (cga & 2) | (cga & 4) >> 2);
}

// The terminal's cursor controls (from terminfo; empty when it has none).
struct cursor_controls {
  std::string hide, show, show_block;
  std::string shape_underline, shape_block;  // set after show
};

// What one frame shows.
struct frame {
  const uint8_t* cells;  // 4000 bytes: the displayed adapter's screen
  bool enabled;          // display on
  bool blink_enabled;
  bool mono_attrs;
  int cursor_row, cursor_col;  // 0-based
  bool cursor_hidden;
  bool cursor_block;
  int rows, cols;  // the terminal's size
};

class screen_writer {
 public:
  screen_writer(render_kind kind, cursor_controls cursor);
  // Forgets what the terminal shows: the next frame redraws everything.
  void invalidate();
  // Appends to out what brings the terminal from the last frame to f.
  void draw(const frame& f, std::string& out);

 private:
  enum class showing : uint8_t { unknown, screen, dark, too_small };
  void move_to(int row, int col, std::string& out);
  void set_style(const cell_style& s, std::string& out);
  void put_cell(int i, uint8_t ch, uint8_t attr, const frame& f, std::string& out);
  void clear(std::string& out);

  render_kind kind_;
  cursor_controls cursor_;
  showing showing_ = showing::unknown;
  int small_rows_ = 0, small_cols_ = 0;
  uint16_t shown_[SCREEN_CELLS];
  bool blink_shown_ = true;
  // The terminal's own state as far as we know it; -1 unknown.
  int row_ = -1, col_ = -1;
  bool style_known_ = false;
  cell_style style_{};
  int cursor_state_ = -1;  // 0 hidden, 1 underline, 2 block
};
