/*
 * Renders a frame of character cells as escape sequences appended to a string, sending just the
 * differences from what the terminal is believed to show. draw picks between the cells, a blank
 * dark screen and a size notice; put_cell turns a cell into a cursor move, a style change and a
 * UTF-8 glyph. move_to and set_style emit nothing when the remembered state already matches. That
 * memory holds only while the output reaches the terminal in full and in order; after foreign
 * output, invalidate must precede the next draw.
 */
#include "platform/screen_writer.h"

#include <cstdio>
#include <utility>

#include "platform/cp437.h"

namespace {
void append_number(std::string& out, int n) {
  char buf[12];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<size_t>(len));
}

// Takes 0-based positions and leaves out parameters that default to 1: (0,0) gives ESC[H, (4,0)
// gives ESC[5H and (4,9) gives ESC[5;10H.
void cup(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row != 0 || col != 0) {
    append_number(out, row + 1);
    if (col != 0) {
      out += ';';
      append_number(out, col + 1);
    }
  }
  out += 'H';
}
}  // namespace

cell_style style_of(uint8_t attr, render_kind kind, bool mono_attrs, bool blink_enabled) {
  cell_style s{};
  uint8_t fg = attr & 0x0F;
  uint8_t bg = (attr >> 4) & 0x07;
  bool bit7 = (attr & 0x80) != 0;
  if (mono_attrs || kind == render_kind::mono) {
    uint8_t f = fg & 7;
    s.blink = bit7 && blink_enabled;
    // Black on black shows nothing, bright or blinking alike: 0x00, 0x08 and 0x80 end here, and
    // put_cell then prints a space for them.
    if (f == 0 && bg == 0) {
      s.invisible = true;
      s.blink = false;
      return s;
    }
    s.bold = (fg & 8) != 0;
    if (bg == 7)
      s.reverse = true;
    else if (f == 1)
      s.underline = true;
    if (kind == render_kind::mono) return s;
    // The monochrome meaning drawn in grey on black, as the display would.
    s.fg = s.bold ? (kind == render_kind::colour16 ? 97 : 37) : 37;
    if (kind == render_kind::colour16) s.bold = false;
    s.bg = 40;
    return s;
  }
  if (bit7) {
    if (blink_enabled)
      s.blink = true;
    else
      bg |= 8;
  }
  if (kind == render_kind::colour16) {
    // Attribute 0x1E: foreground 14 is bright with ansi_colour(6) = 3, giving 93; background 1
    // becomes 4, giving 44.
    s.fg = static_cast<uint8_t>((fg & 8 ? 90 : 30) + ansi_colour(fg & 7));
    s.bg = static_cast<uint8_t>((bg & 8 ? 100 : 40) + ansi_colour(bg & 7));
  } else {
    s.fg = static_cast<uint8_t>(30 + ansi_colour(fg & 7));
    s.bold = (fg & 8) != 0;
    s.bg = static_cast<uint8_t>(40 + ansi_colour(bg & 7));
    // The Linux console shows blink as a bright background, which is all an
    // eight-colour terminal can do for one.
    if (bg & 8) s.blink = true;
  }
  return s;
}

screen_writer::screen_writer(render_kind kind, cursor_controls cursor)
    : kind_(kind), cursor_(std::move(cursor)) {}

void screen_writer::invalidate() {
  showing_ = showing::unknown;
  row_ = col_ = -1;
  style_known_ = false;
  cursor_state_ = -1;
}

void screen_writer::move_to(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  if (row == row_ && col_ >= 0 && col > col_) {
    int n = col - col_;
    // Forward on the same row when that is shorter than the full position.
    std::string fwd = "\x1b[";
    if (n > 1) append_number(fwd, n);
    fwd += 'C';
    std::string full;
    cup(full, row, col);
    out += fwd.size() < full.size() ? fwd : full;
  } else {
    cup(out, row, col);
  }
  row_ = row;
  col_ = col;
}

void screen_writer::set_style(const cell_style& s, std::string& out) {
  if (style_known_ && s == style_) return;
  std::string params;
  auto add = [&](int code) {
    if (!params.empty()) params += ';';
    append_number(params, code);
  };
  // With the style unknown, code 0 resets everything first so that just the wanted attributes need
  // naming; otherwise the difference alone is sent, with 22, 24, 25, 27, 39 and 49 as the matching
  // off codes.
  if (!style_known_) {
    add(0);
    if (s.bold) add(1);
    if (s.underline) add(4);
    if (s.blink) add(5);
    if (s.reverse) add(7);
    if (s.fg) add(s.fg);
    if (s.bg) add(s.bg);
  } else {
    if (s.bold != style_.bold) add(s.bold ? 1 : 22);
    if (s.underline != style_.underline) add(s.underline ? 4 : 24);
    if (s.blink != style_.blink) add(s.blink ? 5 : 25);
    if (s.reverse != style_.reverse) add(s.reverse ? 7 : 27);
    if (s.fg != style_.fg) add(s.fg ? s.fg : 39);
    if (s.bg != style_.bg) add(s.bg ? s.bg : 49);
  }
  style_ = s;
  style_known_ = true;
  if (params.empty()) return;  // only invisibility changed: drawn as a blank
  out += "\x1b[";
  out += params;
  out += 'm';
}

void screen_writer::put_cell(int i, uint8_t ch, uint8_t attr, const frame& f, std::string& out) {
  int row = i / SCREEN_COLS, col = i % SCREEN_COLS;
  cell_style s = style_of(attr, kind_, f.mono_attrs, f.blink_enabled);
  move_to(row, col, out);
  set_style(s, out);
  const utf8_glyph& g = cp437_utf8(s.invisible ? 0x20 : ch);
  out.append(g.bytes, g.length);
  // After the last column the terminal may hold a pending wrap: the next
  // move is made absolute.
  col_ = col + 1 < SCREEN_COLS ? col + 1 : -1;
  if (col_ < 0) row_ = -1;
}

void screen_writer::clear(std::string& out) {
  // Attributes are reset before the erase because many terminals fill erased cells with the
  // current background.
  out += "\x1b[0m\x1b[H\x1b[2J";
  style_known_ = false;
  row_ = col_ = 0;
}

void screen_writer::draw(const frame& f, std::string& out) {
  showing want = f.rows < SCREEN_ROWS || f.cols < SCREEN_COLS ? showing::too_small
                 : f.enabled                                  ? showing::screen
                                                              : showing::dark;
  // Unchanged cells still need repainting when blink_enabled flips, since bit 7 of their
  // attributes then means something else; the size notice is repeated when the size in it is out
  // of date.
  bool redraw = want != showing_ || (want == showing::screen && f.blink_enabled != blink_shown_) ||
                (want == showing::too_small && (f.rows != small_rows_ || f.cols != small_cols_));
  if (redraw && want != showing::screen) {
    clear(out);
    if (want == showing::too_small) {
      char text[96];
      int len =
          std::snprintf(text, sizeof text, "The terminal is %dx%d; please make it at least %dx%d.",
                        f.cols, f.rows, SCREEN_COLS, SCREEN_ROWS);
      out.append(text, static_cast<size_t>(len));
      row_ = col_ = -1;
      small_rows_ = f.rows;
      small_cols_ = f.cols;
    }
  }
  if (want == showing::screen) {
    if (redraw) clear(out);
    for (int i = 0; i < SCREEN_CELLS; ++i) {
      uint8_t ch = f.cells[2 * i], attr = f.cells[2 * i + 1];
      uint16_t cell = make_cell(ch, attr);
      // shown_ counts only if the last frame was also a screen; after any other state redraw is
      // set and each cell is sent.
      if (!redraw && shown_[i] == cell) continue;
      put_cell(i, ch, attr, f, out);
      shown_[i] = cell;
    }
    blink_shown_ = f.blink_enabled;
  }
  showing_ = want;

  bool visible = want == showing::screen && !f.cursor_hidden && f.cursor_row < SCREEN_ROWS &&
                 f.cursor_col < SCREEN_COLS;
  int state = visible ? (f.cursor_block ? 2 : 1) : 0;
  // Printing cells moves the terminal's cursor, so it is put back on each frame that shows it,
  // even when its state is unchanged.
  if (visible) move_to(f.cursor_row, f.cursor_col, out);
  if (state != cursor_state_) {
    if (state == 0) {
      out += cursor_.hide;
    } else if (state == 2 && cursor_.shape_block.empty() && !cursor_.show_block.empty()) {
      // show_block serves only terminals without a shape sequence; elsewhere the cursor is shown
      // first and then shaped.
      out += cursor_.show_block;
    } else {
      out += cursor_.show;
      out += state == 2 ? cursor_.shape_block : cursor_.shape_underline;
    }
    cursor_state_ = state;
  }
}
