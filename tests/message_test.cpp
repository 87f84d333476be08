// The palette and the message line, on the emulated PC's screen.
#include "core/message.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/palette.h"
#include "kernel_harness.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "ui/video.h"

namespace {

// The lambda given to run_kernel captures nothing, so the test body reaches it through this
// variable.
std::function<void()> body;

// Runs f as process 1 of a fresh machine, with the colour palette and the
// direct colour writer.
void on_machine(std::function<void()> f) {
  body = std::move(f);
  const int status = harness::run_kernel([] {
    palette_reset();
    video_method = 1;
    body();
    proc_kill(1);
  });
  EXPECT_EQ(status, 0);
}

std::string blanks(size_t n) { return std::string(n, ' '); }

// The attributes of row 25, columns first to last.
std::string attrs(int first, int last) {
  // Columns count from 1 here, while substr on a row's text counts from 0: column 48 is index 47.
  std::string a;
  for (int col = first; col <= last; ++col) a.push_back(static_cast<char>(headless_attr(25, col)));
  return a;
}

// Mode 3 is the one colour case; the other four share the monochrome values. The alert attributes
// are a colour plus the blink bit: 140 is 128 + 12, light red, and 143 is 128 + 15, bright white.
TEST(Palette, ColumnFollowsTheDisplayMode) {
  struct {
    int16_t mode;
    uint8_t normal, bright, alert, status, message, background;
    int16_t mono;
  } const cases[] = {
      {3, 7, 15, 140, 10, 14, 0, 0}, {2, 7, 15, 143, 15, 15, 0, 1}, {7, 7, 15, 143, 15, 15, 0, 1},
      {0, 7, 15, 143, 15, 15, 0, 1}, {1, 7, 15, 143, 15, 15, 0, 1},
  };
  for (const auto& c : cases) {
    palette_select(c.mode);
    EXPECT_EQ(fg_normal, c.normal) << c.mode;
    EXPECT_EQ(fg_bright, c.bright) << c.mode;
    EXPECT_EQ(fg_alert, c.alert) << c.mode;
    EXPECT_EQ(fg_status, c.status) << c.mode;
    EXPECT_EQ(fg_message, c.message) << c.mode;
    EXPECT_EQ(bg_normal, c.background) << c.mode;
    EXPECT_EQ(mono_palette, c.mono) << c.mode;
  }
  palette_select(3);  // back to the colour column for the tests that follow
}

// The text has 15 characters, so 32 blanks fill the 47 cells, and 33 cells of the 80 remain
// outside. 0x8C is the 140 that mode 3 gives for alerts.
TEST(MessageLine, AlertBlinksLightRedOverFortySevenCells) {
  on_machine([] {
    show_message(STYLE_ALERT, MSG_WORKING);
    const std::string row = headless_row_text(25);
    EXPECT_EQ(row.substr(0, 47), "Working . . . ." + blanks(32));
    EXPECT_EQ(attrs(1, 47), std::string(47, '\x8C'));
    // Column 48 on is not the message line's.
    EXPECT_EQ(row.substr(47), blanks(33));
    EXPECT_EQ(attrs(48, 80), std::string(33, '\x07'));
  });
}

// Each message pads itself with blanks to the full 47 cells, so no tail of an earlier one stays
// behind. The blank message wipes the line the same way.
TEST(MessageLine, NextMessageCoversTheLongerOne) {
  on_machine([] {
    show_message(STYLE_ALERT, MSG_WORKING);
    show_message(STYLE_NORMAL, MSG_TIME_PASSED);
    show_message(STYLE_NORMAL, MSG_HELP);
    EXPECT_EQ(headless_row_text(25).substr(0, 47), "Use F9 for Help" + blanks(32));
    EXPECT_EQ(attrs(1, 47), std::string(47, '\x0E'));
    show_message(STYLE_NORMAL, MSG_BLANK);
    EXPECT_EQ(headless_row_text(25), blanks(80));
  });
}

// The style is compared as a whole value: 9 has the bit of 8 set and -8 its magnitude, yet neither
// is an alert.
TEST(MessageLine, StyleOtherThanEightIsTheMessageColour) {
  on_machine([] {
    for (int16_t style : {0, 1, 7, 9, -8}) {
      show_message(style, MSG_SURE);
      EXPECT_EQ(attrs(1, 47), std::string(47, '\x0E')) << style;
    }
  });
}

// This message fills 66 cells instead of 47; the other 14 keep attribute 0x07.
TEST(MessageLine, NumberNineteenIsSixtySixWide) {
  on_machine([] {
    show_message(STYLE_NORMAL, MESSAGE_WIDE);
    const std::string row = headless_row_text(25);
    EXPECT_EQ(row.substr(0, 66),
              "**** Automatic Event Coming Up; Please Leave Terminal Program ****");
    EXPECT_EQ(attrs(1, 66), std::string(66, '\x0E'));
    EXPECT_EQ(attrs(67, 80), std::string(14, '\x07'));
  });
}

// The monochrome palette and writer go together with reading SEG_MONO. on_machine sets both up
// again before the next body.
TEST(MessageLine, MonochromeStyleAlertIsBlinkingBrightWhite) {
  on_machine([] {
    palette_select(7);
    video_method = 2;
    show_message(STYLE_ALERT, MSG_WORKING);
    EXPECT_EQ(headless_row_text(25, SEG_MONO).substr(0, 15), "Working . . . .");
    EXPECT_EQ(headless_attr(25, 1, SEG_MONO), 0x8F);
  });
}

// A message shown under the overlay is dropped, not kept for later: the first text stays until a
// new call after the flag is cleared.
TEST(MessageLine, NothingWhileAPageCoversTheScreen) {
  on_machine([] {
    show_message(STYLE_NORMAL, MSG_ANY_KEY);
    overlay_active = 1;
    show_message(STYLE_ALERT, MSG_WORKING);
    show_message(STYLE_NORMAL, MSG_BLANK);
    EXPECT_EQ(headless_row_text(25).substr(0, 47), "Press any key to continue" + blanks(22));
    overlay_active = 0;
    show_message(STYLE_NORMAL, MSG_HELP);
    EXPECT_EQ(headless_row_text(25).substr(0, 15), "Use F9 for Help");
  });
}

// Tries numbers on both sides of the table; a rejected one must not even blank or write text.
TEST(MessageLine, NumberOutsideTheTableWritesNothing) {
  on_machine([] {
    for (int16_t n : {-1, 21, 300}) show_message(STYLE_ALERT, n);
    EXPECT_EQ(headless_row_text(25), blanks(80));
  });
}

}  // namespace
