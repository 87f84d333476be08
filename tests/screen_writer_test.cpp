// What the terminal is sent for a screen of video memory: colours, glyphs,
// only the changed cells, the dark display, the too-small notice, the cursor.
#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Plain-text markers take the place of escape sequences, so a test can search for one by name.
// None holds an ESC byte, which keeps the checks on 0x1B below about the writer's own sequences.
cursor_controls test_cursor() {
  return {"<hide>", "<show>", "<block>", "<underline-shape>", "<block-shape>"};
}

// One 80 by 25 screen and the frame that describes it. The frame points into this object's own
// cells, so a copied screen would still show the first one's memory; the tests use each as a local
// and pass s.f by reference.
struct screen {
  uint8_t cells[4000];
  frame f{};
  screen() {
    for (int i = 0; i < 2000; ++i) {
      // Letters repeat every 26 cells and every seventh cell changes colour. Cells 260 to 265 (row
      // 4, column 21) fall between two changes, since 260 % 26 is 0 and 260 % 7 is 1, so "ABCDEF"
      // can go out as one unbroken run.
      cells[2 * i] = static_cast<uint8_t>('A' + i % 26);
      cells[2 * i + 1] = static_cast<uint8_t>(i % 7 == 0 ? 0x1E : 0x07);
    }
    f.cells = cells;
    f.enabled = true;
    f.blink_enabled = true;
    // The frame's cursor counts from 0, while set() and the terminal count from 1: 11 and 39 come
    // out as row 12, column 40.
    f.cursor_row = 11;
    f.cursor_col = 39;
    f.rows = 25;
    f.cols = 80;
  }
  void set(int row, int col, uint8_t ch, uint8_t attr) {
    // Row and column count from 1 and aren't checked. (25, 80) gives cell 1999, bytes 3998 and
    // 3999, the last two of the array.
    cells[2 * ((row - 1) * 80 + col - 1)] = ch;
    cells[2 * ((row - 1) * 80 + col - 1) + 1] = attr;
  }
};

// Starts from an empty string, so the result holds just this call's bytes. The writer is passed by
// reference because it remembers what the terminal already shows.
std::string draw(screen_writer& w, const frame& f) {
  std::string out;
  w.draw(f, out);
  return out;
}

// Blinking is enabled here, so bit 7 sets the blink flag and leaves the background alone. With 16
// colours, 0x4E splits into foreground 14 (93) and background 4 (41); with 8 colours the bright
// bit of 0x0C turns into bold on 31.
TEST(ScreenWriter, CgaColoursMapOntoTheTerminals) {
  struct {
    uint8_t attr;
    render_kind kind;
    cell_style want;
  } cases[] = {
      // Red and blue, brown and cyan trade places between CGA and ANSI order.
      {0x01, render_kind::colour16, {34, 40}},
      {0x04, render_kind::colour16, {31, 40}},
      {0x03, render_kind::colour16, {36, 40}},
      {0x06, render_kind::colour16, {33, 40}},
      {0x07, render_kind::colour16, {37, 40}},
      {0x0A, render_kind::colour16, {92, 40}},                      // fg_status
      {0x8C, render_kind::colour16, {91, 40, false, false, true}},  // fg_alert, colour
      {0x8F, render_kind::colour16, {97, 40, false, false, true}},  // fg_alert, other
      {0x17, render_kind::colour16, {37, 44}},
      {0x4E, render_kind::colour16, {93, 41}},
      {0x0C, render_kind::colour8, {31, 40, true}},
      {0x9A, render_kind::colour8, {32, 44, true, false, true}},
      {0x07, render_kind::mono, {0, 0}},
      {0x0F, render_kind::mono, {0, 0, true}},
      {0x01, render_kind::mono, {0, 0, false, true}},
      {0x70, render_kind::mono, {0, 0, false, false, false, true}},
      {0x8F, render_kind::mono, {0, 0, true, false, true}},
      {0x00, render_kind::mono, {0, 0, false, false, false, false, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(style_of(c.attr, c.kind, false, true), c.want)
        << "attribute " << std::hex << int(c.attr);
}

TEST(ScreenWriter, BlinkOffBrightensTheBackgroundAndModeSevenIsMonochrome) {
  // With blinking off, bit 7 belongs to the background: 0x9C is colour 12 (91) on colour 9 (104).
  EXPECT_EQ(style_of(0x9C, render_kind::colour16, false, false), (cell_style{91, 104}));
  EXPECT_EQ(style_of(0x70, render_kind::colour16, true, true),
            (cell_style{37, 40, false, false, false, true}));
  EXPECT_EQ(style_of(0x01, render_kind::colour16, true, true), (cell_style{37, 40, false, true}));
  EXPECT_EQ(style_of(0x0F, render_kind::colour16, true, true), (cell_style{97, 40}));
}

TEST(ScreenWriter, FirstFrameDrawsEveryCellAsItsGlyph) {
  screen s;
  s.set(1, 1, 0xAF, 0x07);  // »
  s.set(1, 2, 0xCD, 0x07);  // ═
  s.set(1, 3, 0x10, 0x07);  // a control byte: ►
  s.set(1, 4, 0x00, 0x07);  // NUL: blank
  s.set(1, 5, 0x1B, 0x07);  // ESC must not reach the terminal as ESC
  screen_writer w(render_kind::colour16, test_cursor());
  std::string out = draw(w, s.f);
  // The bytes AF CD 10 00 1B share one attribute, so their glyphs must follow each other with no
  // sequence between them.
  EXPECT_NE(out.find("»═► ←"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  // Bytes of multi-byte UTF-8 glyphs are 0x80 or more and pass; of the control codes only ESC may
  // appear, not even a line feed.
  for (char c : out) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == 0x1b);
  // A 1B byte always starts a control sequence of ours, never stands alone.
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0x1b) continue;
    // Reading one past the last character of a std::string gives NUL, so an ESC at the very end
    // fails here too.
    EXPECT_EQ(out[i + 1], '[') << "at " << i;
  }
}

TEST(ScreenWriter, AnUnchangedScreenSendsNothing) {
  screen s;
  screen_writer w(render_kind::colour16, test_cursor());
  draw(w, s.f);
  EXPECT_EQ(draw(w, s.f), "");
}

TEST(ScreenWriter, OneChangedCellSendsFewerThan32Bytes) {
  struct {
    int row, col;
    uint8_t ch, attr;
  } cases[] = {
      {25, 80, 0xCD, 0x8C},  // far corner, blinking light red
      {1, 1, '7', 0x0A},
      {12, 41, 'x', 0x07},  // next to the cursor
      {13, 30, 0xAF, 0x4F},
  };
  for (const auto& c : cases) {
    // A new screen and writer for each case, so that the second draw differs from the first by
    // exactly one cell.
    screen s;
    screen_writer w(render_kind::colour16, test_cursor());
    draw(w, s.f);
    s.set(c.row, c.col, c.ch, c.attr);
    std::string out = draw(w, s.f);
    EXPECT_LT(out.size(), 32u) << c.row << "," << c.col << ": " << out;
    EXPECT_NE(out.find(c.ch == 0xCD   ? "═"
                       : c.ch == 0xAF ? "»"
                                      : std::string(1, c.ch)),
              std::string::npos);
  }
}

TEST(ScreenWriter, OnlyChangedCellsAreSentWithTheirPositions) {
  screen s;
  screen_writer w(render_kind::colour16, test_cursor());
  draw(w, s.f);
  s.set(3, 10, '#', 0x07);
  s.set(3, 11, '$', 0x07);
  s.set(20, 1, '%', 0x07);
  std::string out = draw(w, s.f);
  EXPECT_NE(out.find("\x1b[3;10H"), std::string::npos);
  EXPECT_NE(out.find("#$"), std::string::npos);  // the neighbour needs no move
  // The column is left out when it is 1, the terminal's default.
  EXPECT_NE(out.find("\x1b[20H"), std::string::npos);
  EXPECT_EQ(out.find('A'), std::string::npos);  // no unchanged cell
}

TEST(ScreenWriter, DarkDisplayIsBlankUntilItComesBack) {
  screen s;
  screen_writer w(render_kind::colour16, test_cursor());
  draw(w, s.f);
  s.f.enabled = false;
  std::string dark = draw(w, s.f);
  EXPECT_NE(dark.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(dark.find("<hide>"), std::string::npos);
  EXPECT_EQ(dark.find('A'), std::string::npos);
  s.set(5, 5, 'Q', 0x07);  // memory kept and written while dark
  // The writer sends nothing of the hidden memory, but has to pick up the change when the display
  // returns.
  EXPECT_EQ(draw(w, s.f).find('Q'), std::string::npos);
  s.f.enabled = true;
  std::string back = draw(w, s.f);
  EXPECT_NE(back.find('Q'), std::string::npos);
  // These cells never changed, yet the terminal was cleared, so coming back takes a full redraw.
  EXPECT_NE(back.find("ABCDEF"), std::string::npos);
}

TEST(ScreenWriter, ATooSmallTerminalShowsANoticeUntilItGrows) {
  screen s;
  screen_writer w(render_kind::colour16, test_cursor());
  draw(w, s.f);
  s.f.rows = 20;
  s.f.cols = 70;
  std::string notice = draw(w, s.f);
  // Sizes read columns by rows, the reverse of the order in which the frame's fields are set
  // above.
  EXPECT_NE(notice.find("70x20"), std::string::npos);
  EXPECT_NE(notice.find("80x25"), std::string::npos);
  EXPECT_EQ(draw(w, s.f), "");
  s.f.rows = 30;
  s.f.cols = 100;
  EXPECT_NE(draw(w, s.f).find("ABCDEF"), std::string::npos);
}

TEST(ScreenWriter, CursorFollowsTheHardwareCursor) {
  screen s;
  screen_writer w(render_kind::colour16, test_cursor());
  std::string first = draw(w, s.f);
  EXPECT_NE(first.find("\x1b[12;40H<show><underline-shape>"), std::string::npos);
  s.f.cursor_hidden = true;
  // Equality, not a search: hiding the cursor must send no move, shape or cell.
  EXPECT_EQ(draw(w, s.f), "<hide>");
  s.f.cursor_hidden = false;
  s.f.cursor_block = true;
  s.f.cursor_row = 0;
  s.f.cursor_col = 0;
  // Row 0, column 0 is the terminal's home, so both numbers are dropped from the move.
  EXPECT_EQ(draw(w, s.f), "\x1b[H<show><block-shape>");
  s.f.cursor_row = 24;  // moved only
  EXPECT_EQ(draw(w, s.f), "\x1b[25H");
}
}  // namespace
