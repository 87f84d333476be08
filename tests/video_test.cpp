// Text output into video memory, the saved screen, display blanking, the
// cursor and window clearing, on the headless PC's adapters.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/ports.h"
#include "ui/video.h"

namespace {
class Video : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts in mode 3 with direct writes to colour memory. The port log is cleared
    // after the reset, so it holds only what the test itself causes.
    video_reset(3);
    port_log_clear();
    video_method = 1;
    mono_palette = 0;
    // screen_save() copies into this buffer and screen_restore() reads it back, so it must be set
    // before either is called.
    screen_buffer = saved;
  }
  // One visible screen: 80 x 25 cells of two bytes.
  uint8_t saved[4000];
};

// Rows and columns count from 1 and a cell takes two bytes: row 3, column 10 is at (2 * 80 + 9) *
// 2 = 338. Nothing is clamped here.
uint16_t cell_at(uint16_t seg, int row, int col) {
  return vmem_load_cell(seg, static_cast<uint16_t>(((row - 1) * 80 + col - 1) * 2));
}

// Copies the adapter's whole memory, not just the 4000 visible bytes, so that comparisons also
// catch stray writes behind the screen.
std::vector<uint8_t> memory(uint16_t seg) {
  const uint8_t* m = video_memory(seg);
  return {m, m + VIDEO_MEM_BYTES};
}

void fill_pattern(uint16_t seg) {
  // Both factors are odd, so character and attribute each run through 256 values before repeating
  // and a shifted cell shows up. None looks like a cleared cell: the blank at i = 224 has
  // attribute 0x60, not 0x07.
  for (int i = 0; i < 2000; ++i)
    vmem_store_cell(seg, static_cast<uint16_t>(2 * i),
                    make_cell(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13)));
}

TEST_F(Video, PutTextWritesCellsWithTheRecordsAttribute) {
  struct {
    // The attribute is fg combined with bg * 16, cut to a byte. For fg 15 and bg 0x12, 0x120 is
    // cut to 0x20, which gives 0x2F. A foreground of 128 or more carries the blink bit.
    uint8_t fg, bg, attr;
  } cases[] = {{143, 0, 0x8F}, {7, 1, 0x17}, {140, 0, 0x8C}, {10, 0, 0x0A}, {15, 0x12, 0x2F}};
  for (const auto& c : cases) {
    put_text("Hi", {3, 10, c.fg, c.bg});
    EXPECT_EQ(cell_at(SEG_COLOR, 3, 10), make_cell('H', c.attr));
    EXPECT_EQ(cell_at(SEG_COLOR, 3, 11), make_cell('i', c.attr));
  }
  EXPECT_EQ(cell_at(SEG_COLOR, 3, 12), BLANK_CELL);
}

TEST_F(Video, EmptyTextWritesNothingInEveryMethod) {
  for (int16_t method : {0, 1, 2, 3}) {
    video_method = method;
    auto colour = memory(SEG_COLOR), mono = memory(SEG_MONO);
    // Besides the contents, the generation number must stand still for an empty text.
    uint32_t gen = video_generation();
    put_text("", {1, 1, 15, 0});
    EXPECT_EQ(memory(SEG_COLOR), colour) << method;
    EXPECT_EQ(memory(SEG_MONO), mono) << method;
    EXPECT_EQ(video_generation(), gen) << method;
  }
}

TEST_F(Video, TextPastTheLastCellLandsInInvisibleMemory) {
  // Row 25, column 80 is offset 3998, the last visible cell, so the B goes to offset 4000.
  put_text("AB", {25, 80, 7, 0});
  EXPECT_EQ(headless_char(25, 80), 'A');
  EXPECT_EQ(vmem_load_cell(SEG_COLOR, 4000), make_cell('B', 0x07));
  EXPECT_EQ(cell_at(SEG_COLOR, 1, 1), BLANK_CELL);  // nothing wraps to the top
}

TEST_F(Video, TextRunsOnIntoTheNextRowAndStopsAt80Characters) {
  // Columns 75 to 80 take six characters and the other four continue in row 5.
  put_text("0123456789", {4, 75, 7, 0});
  EXPECT_EQ(headless_row_text(4).substr(74), "012345");
  EXPECT_EQ(headless_row_text(5).substr(0, 5), "6789 ");
  // Of the 100 characters only 80 are written. Starting in column 1 they fill row 10 exactly, so
  // row 11 must stay blank.
  std::string long_text(100, 'x');
  put_text(long_text.c_str(), {10, 1, 7, 0});
  EXPECT_EQ(headless_row_text(10), std::string(80, 'x'));
  EXPECT_EQ(headless_row_text(11), std::string(80, ' '));
}

TEST_F(Video, WritesPastTheAdaptersMemoryAreDropped) {
  // Row 103 starts 64 bytes before the end of the 16 KiB: 32 cells fit.
  std::string text(80, 'z');
  // The row starts at 102 * 160 = 16320, which leaves 64 of the 16384 bytes. The last cell that
  // fits is at 16382; a load at 16384 gives 0xFFFF, and row 1 shows that nothing wrapped round.
  put_text(text.c_str(), {103, 1, 7, 0});
  EXPECT_EQ(vmem_load_cell(SEG_COLOR, 16382), make_cell('z', 7));
  EXPECT_EQ(vmem_load_cell(SEG_COLOR, 16384), 0xFFFF);
  EXPECT_EQ(headless_row_text(1), std::string(80, ' '));
}

TEST_F(Video, EachMethodWritesItsOwnMemory) {
  video_method = 2;
  put_text("mono", {1, 1, 7, 0});
  EXPECT_EQ(headless_row_text(1, SEG_MONO).substr(0, 4), "mono");
  EXPECT_EQ(headless_row_text(1, SEG_COLOR).substr(0, 4), "    ");
  // Method 3 writes to neither memory.
  video_method = 3;
  put_text("none", {2, 1, 7, 0});
  EXPECT_EQ(headless_row_text(2, SEG_MONO).substr(0, 4), "    ");
  EXPECT_EQ(headless_row_text(2, SEG_COLOR).substr(0, 4), "    ");
}

TEST_F(Video, SynchronisedWriterStoresExactlyWhatTheDirectOneDoes) {
  // From every phase of the simulated beam (drawn line, horizontal retrace,
  // vertical retrace, the edges between them), with counts around a burst.
  std::string text80;
  // Gives 80 different characters, 0x21 to 0x70, so a lost, doubled or misplaced cell changes the
  // comparison.
  for (int i = 0; i < 80; ++i) text80.push_back(static_cast<char>(0x21 + i));
  for (int phase : {0, 1, 5, 6, 7, 8, 1500, 1560, 1590, 1599, 1600, 1601, 1915, 1919}) {
    for (size_t len : {1u, 2u, 7u, 80u}) {
      std::string text = text80.substr(0, len);
      video_reset(3);
      video_method = 1;
      put_text(text.c_str(), {7, 33, 0x8C, 1});
      auto direct = memory(SEG_COLOR);
      // Without this second reset the direct writer's cells would still be in memory, and the
      // comparison would hold even if method 0 stored nothing.
      video_reset(3);
      video_method = 0;
      // Reading the status port moves the simulated beam on, so the number of reads sets the phase
      // in which the writer starts.
      for (int i = 0; i < phase; ++i) port_in(PORT_COLOR_STATUS);
      put_text(text.c_str(), {7, 33, 0x8C, 1});
      EXPECT_EQ(memory(SEG_COLOR), direct) << "phase " << phase << " length " << len;
    }
  }
}

TEST_F(Video, SaveBlanksAndRestoreGivesTheScreenBackInEveryMethod) {
  for (int16_t method : {0, 1, 2}) {
    // Method 2 works on the mono memory, so it gets mode 7; the other two use the colour adapter
    // in mode 3.
    video_reset(method == 2 ? 7 : 3);
    video_method = method;
    uint16_t seg = method == 2 ? SEG_MONO : SEG_COLOR;
    fill_pattern(seg);
    auto before = memory(seg);
    // Saving also blanks the 2000 visible cells, which is why the pattern is copied to before
    // first.
    screen_save();
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(vmem_load_cell(seg, static_cast<uint16_t>(2 * i)), BLANK_CELL);
    EXPECT_EQ(std::memcmp(saved, before.data(), 4000), 0) << method;
    EXPECT_TRUE(headless_display_on()) << method;
    put_text("overlay", {12, 30, 15, 0});
    screen_restore();
    // Compares the whole memory, so the overlay must be gone and the bytes behind the screen
    // unchanged.
    EXPECT_EQ(memory(seg), before) << method;
  }
}

TEST_F(Video, SecondSaveReplacesTheFirstCopy) {
  put_text("first", {1, 1, 7, 0});
  screen_save();
  put_text("second", {1, 1, 7, 0});
  // There is one buffer and no stack of screens: this save overwrites the copy that held "first".
  screen_save();
  screen_restore();
  EXPECT_EQ(headless_row_text(1).substr(0, 6), "second");
}

TEST_F(Video, SaveWithTheSynchronisedMethodDarkensTheDisplayMeanwhile) {
  video_method = 0;
  screen_save();
  // Switching off and on again takes two port writes each with mono_palette 0. Entries count from
  // 0, so 1 and 3 are the writes to the mode port, as the table in the next test shows.
  ASSERT_EQ(port_log_count(), 4);
  EXPECT_EQ(port_log_entry(1).value & MODE_ENABLE, 0);
  EXPECT_NE(port_log_entry(3).value & MODE_ENABLE, 0);
}

TEST_F(Video, DisplayOffAndOnWriteTheTablesPortValues) {
  using writes = std::vector<std::pair<uint16_t, uint8_t>>;
  // With mono set to 1 there are three writes, and method 2 sends the first to 0x3B8 instead of
  // 0x3DA. With mono 0 there are two, whatever the method. At 0x3B8 and 0x3D8 the on value is the
  // off value plus 8, as in 0x21 and 0x29.
  struct {
    int16_t mono, method;
    writes off, on;
  } cases[] = {
      {1,
       2,
       {{0x3B8, 0x21}, {0x3D8, 0x25}, {0x3D8, 0x21}},
       {{0x3B8, 0x29}, {0x3D8, 0x2D}, {0x3D8, 0x29}}},
      {1,
       0,
       {{0x3DA, 0x20}, {0x3D8, 0x25}, {0x3D8, 0x21}},
       {{0x3DA, 0x21}, {0x3D8, 0x2D}, {0x3D8, 0x29}}},
      {1,
       1,
       {{0x3DA, 0x20}, {0x3D8, 0x25}, {0x3D8, 0x21}},
       {{0x3DA, 0x21}, {0x3D8, 0x2D}, {0x3D8, 0x29}}},
      {0, 0, {{0x3DA, 0x20}, {0x3D8, 0x21}}, {{0x3DA, 0x21}, {0x3D8, 0x29}}},
      {0, 2, {{0x3DA, 0x20}, {0x3D8, 0x21}}, {{0x3DA, 0x21}, {0x3D8, 0x29}}},
  };
  auto logged = [] {
    writes w;
    for (int i = 0; i < port_log_count(); ++i)
      w.push_back({port_log_entry(i).port, port_log_entry(i).value});
    // Emptying the log here lets the next call return only the writes made since this one.
    port_log_clear();
    return w;
  };
  for (const auto& c : cases) {
    mono_palette = c.mono;
    video_method = c.method;
    video_reset(c.method == 2 && c.mono ? 7 : 3);
    // Clears the log after the reset, so that the first list holds only what video_off() wrote.
    port_log_clear();
    video_off();
    EXPECT_EQ(logged(), c.off) << c.mono << "/" << c.method;
    EXPECT_FALSE(headless_display_on());
    video_on();
    EXPECT_EQ(logged(), c.on) << c.mono << "/" << c.method;
    EXPECT_TRUE(headless_display_on());
  }
}

TEST_F(Video, DarkDisplayKeepsMemory) {
  put_text("kept", {1, 1, 7, 0});
  video_off();
  // Written while the display is off; it must be in memory all the same.
  put_text("also", {2, 1, 7, 0});
  video_on();
  EXPECT_EQ(headless_row_text(1).substr(0, 4), "kept");
  EXPECT_EQ(headless_row_text(2).substr(0, 4), "also");
}

TEST_F(Video, CursorShapes) {
  cursor_hide();
  // The high byte is the cursor's first scan line and the low byte its last. Bit 5 of the first
  // hides it, hence 0x2000.
  EXPECT_EQ(headless_cursor_shape(), 0x2000);
  EXPECT_FALSE(headless_cursor_visible());
  cursor_show();
  EXPECT_EQ(headless_cursor_shape(), 0x0607);
  EXPECT_TRUE(headless_cursor_visible());
  video_method = 2;
  cursor_show();
  EXPECT_EQ(headless_cursor_shape(), 0x0C0D);
}

TEST_F(Video, CursorToAndMoveClampToTheScreen) {
  struct {
    int16_t row, col, want_row, want_col;
  } to[] = {{0, 0, 1, 1}, {30, 90, 25, 80}, {-5, 40, 1, 40}, {12, 81, 12, 80}, {25, 1, 25, 1}};
  for (const auto& c : to) {
    cursor_to(c.row, c.col);
    int16_t r, col;
    cursor_where(&r, &col);
    EXPECT_EQ(r, c.want_row);
    EXPECT_EQ(col, c.want_col);
    int hr, hc;
    // The position is also read from the headless machine, so both views of the cursor have to
    // agree.
    headless_cursor(&hr, &hc);
    EXPECT_EQ(hr, c.want_row);
    EXPECT_EQ(hc, c.want_col);
  }
  struct {
    int16_t row, col, drow, dcol, want_row, want_col;
  } move[] = {
      {10, 78, 0, 5, 10, 80}, {2, 5, -3, 0, 1, 5}, {20, 20, 3, -4, 23, 16}, {24, 2, 9, -9, 25, 1}};
  for (const auto& c : move) {
    cursor_to(c.row, c.col);
    // The sum is clamped, not the step: from (24, 2) a move by (9, -9) gives (33, -7), which ends
    // at (25, 1).
    cursor_move(c.drow, c.dcol);
    int16_t r, col;
    cursor_where(&r, &col);
    EXPECT_EQ(r, c.want_row);
    EXPECT_EQ(col, c.want_col);
  }
}

TEST_F(Video, CellOperationsAtTheCursorLeaveItWhereItIs) {
  put_text("abc", {5, 10, 0x0E, 1});
  cursor_to(5, 11);
  uint8_t ch, attr;
  read_cell(&ch, &attr);
  EXPECT_EQ(ch, 'b');
  EXPECT_EQ(attr, 0x1E);
  // Replaces only the character; the attribute 0x1E, yellow on blue, stays.
  put_char('X');
  EXPECT_EQ(cell_at(SEG_COLOR, 5, 11), make_cell('X', 0x1E));
  // The count runs from the cursor's cell to the right, so columns 11 to 13 change and column 14
  // keeps attribute 0x07.
  put_char_attr('-', 0x70, 3);
  EXPECT_EQ(headless_row_text(5).substr(9, 5), "a--- ");
  EXPECT_EQ(headless_attr(5, 13), 0x70);
  EXPECT_EQ(headless_attr(5, 14), 0x07);
  int16_t r, c;
  cursor_where(&r, &c);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(c, 11);
  // A count of 0 writes nothing, so the "-" stays.
  put_char_attr('#', 0x07, 0);
  EXPECT_EQ(headless_char(5, 11), '-');
}

TEST_F(Video, ClearWindowBlanksTheClampedRectangleCornersIncluded) {
  fill_pattern(SEG_COLOR);
  cursor_to(3, 3);
  // The arguments are top, left, bottom and right; these are clamped to 1, 1, 25 and 80, the whole
  // screen.
  clear_window(0, 0, 99, 99);
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(vmem_load_cell(SEG_COLOR, static_cast<uint16_t>(2 * i)), BLANK_CELL);
  fill_pattern(SEG_COLOR);
  // The cells outside the window are checked against this copy, in which a cell's character byte
  // comes before its attribute byte.
  auto before = memory(SEG_COLOR);
  clear_window(9, 2, 24, 79);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      bool inside = row >= 9 && row <= 24 && col >= 2 && col <= 79;
      uint16_t want = inside ? BLANK_CELL
                             : make_cell(before[((row - 1) * 80 + col - 1) * 2],
                                         before[((row - 1) * 80 + col - 1) * 2 + 1]);
      ASSERT_EQ(cell_at(SEG_COLOR, row, col), want) << row << "," << col;
    }
  int hr, hc;
  // The cursor was set before both clears and must not have been moved by either.
  headless_cursor(&hr, &hc);
  EXPECT_EQ(hr, 3);
  EXPECT_EQ(hc, 3);
}

TEST_F(Video, BiosModesAndTheDisplayedAdapter) {
  uint16_t r[4] = {0x0F00, 0, 0, 0};
  video_bios(r);
  // Function 0x0F returns the number of columns in the high byte and the mode in the low one: 0x50
  // is 80 columns, 03 is mode 3.
  EXPECT_EQ(r[0], 0x5003);
  put_text("colour", {1, 1, 7, 0});
  uint16_t set2[4] = {0x0002, 0, 0, 0};
  video_bios(set2);
  uint16_t q[4] = {0x0F00, 0, 0, 0};
  video_bios(q);
  // Only the low byte, the mode, is compared.
  EXPECT_EQ(q[0] & 0xFF, 2);
  EXPECT_EQ(headless_row_text(1), std::string(80, ' '));  // a mode change clears
  video_reset(7);
  EXPECT_EQ(video_shown_segment(), SEG_MONO);
  // Set by hand because put_text() goes by video_method, while video_reset() chooses the adapter
  // that is shown.
  video_method = 2;
  put_text("mono", {1, 1, 7, 0});
  EXPECT_EQ(headless_row_text(1).substr(0, 4), "mono");
}
}  // namespace
