// The probe program on a real terminal: tmux runs it, types at it with
// send-keys and reads its screen with capture-pane.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {
using term_test::lines_of;
using term_test::run;

// The probe in a tmux pane.
class tmux_session : public term_test::tmux_session {
 public:
  // The tag "probe" makes the pane's shell print "probe-exit=<status>" once the program ends,
  // which the tests below wait for.
  explicit tmux_session(const std::string& term, int cols = 80, int rows = 25)
      : term_test::tmux_session(term, TERM_PROBE, "probe", cols, rows) {}

  // Sends one key and returns the codes the probe shows for it.
  std::string key_codes(const std::string& key) {
    char want[16];
    // The probe rewrites row 11 before it raises the counter in row 10, so once the awaited number
    // shows, row 11 holds this key's codes. The first call waits for "N=0001". A key that never
    // arrives leaves keys_ ahead of the probe, and later calls in the same session then time out
    // too.
    std::snprintf(want, sizeof want, "N=%04d", ++keys_);
    send(key);
    if (!wait_until([&] { return line(10).rfind(want, 0) == 0; })) return "(no key arrived)";
    std::string l = line(11);
    size_t end = l.find_last_not_of(' ');
    // Cuts off "KEY=" and the padding blanks. For "KEY=0 59" the last non-blank is at index 7, so
    // 7 - 3 = 4 characters from index 4 give "0 59".
    return l.substr(4, end == std::string::npos ? 0 : end - 3);
  }

 private:
  // Has to match the probe's own count, so a key sent with send() directly would put later
  // key_codes() calls out of step.
  int keys_ = 0;
};

// The parameter is the terminal type that tmux gives the pane, so each test runs once for each
// type.
class Terminal : public ::testing::TestWithParam<const char*> {};

TEST_P(Terminal, KeysArriveAsPcCodes) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t(GetParam());
  // "N=0000" is the last text the probe draws before its key loop, so the rest of its start screen
  // is already there.
  ASSERT_TRUE(t.wait_until([&] { return t.line(10).rfind("N=0000", 0) == 0; })) << t.capture();
  // Codes of two numbers are keys for which the probe reads a 0 and then a second byte. The key
  // "q" cannot be listed, because it ends the probe.
  struct {
    const char* key;
    const char* codes;
  } cases[] = {
      {"F1", "0 59"},   {"F10", "0 68"},  {"S-F1", "0 84"},  {"C-F2", "0 95"},   {"M-x", "0 45"},
      {"M-e", "0 18"},  {"M-t", "0 20"},  {"BTab", "0 15"},  {"IC", "0 82"},     {"DC", "0 83"},
      {"Home", "0 71"}, {"End", "0 79"},  {"PPage", "0 73"}, {"NPage", "0 81"},  {"Up", "0 72"},
      {"Down", "0 80"}, {"Left", "0 75"}, {"Right", "0 77"}, {"Escape", "27"},   {"Enter", "13"},
      {"BSpace", "8"},  {"C-x", "24"},    {"a", "97"},       {"C-End", "0 117"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.key_codes(c.key), c.codes) << GetParam() << " " << c.key;
}

TEST_P(Terminal, ScreenShowsGlyphsAndColours) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t(GetParam());
  ASSERT_TRUE(t.wait_until([&] { return t.line(10).rfind("N=0000", 0) == 0; })) << t.capture();
  // rfind with position 0 tests for a prefix. The "<" directly after the glyphs shows that each
  // took one column.
  EXPECT_EQ(t.line(1).rfind("»═►<", 0), 0u) << t.line(1);
  // Index 1 is screen row 2, captured with its escape sequences so that the colours can be
  // checked.
  std::string colours = lines_of(t.capture(true))[1];
  // tmux writes the attributes it holds for each run of cells before it.
  size_t alert = colours.find("ALERT");
  size_t status = colours.find("STATUS");
  ASSERT_NE(alert, std::string::npos) << colours;
  ASSERT_NE(status, std::string::npos) << colours;
  std::string before_alert = colours.substr(0, alert);
  // Starts at ALERT, so the codes that belong to ALERT itself are left out and a 92 found here was
  // set for STATUS.
  std::string before_status = colours.substr(alert, status - alert);
  EXPECT_NE(before_alert.find("5"), std::string::npos) << before_alert;     // blink
  EXPECT_NE(before_alert.find("91"), std::string::npos) << before_alert;    // light red
  EXPECT_NE(before_status.find("92"), std::string::npos) << before_status;  // light green
  // tmux counts from 0, so the probe's cursor_to(20, 1) is x 0, y 19.
  EXPECT_EQ(t.pane("#{cursor_x},#{cursor_y},#{cursor_flag}"), "0,19,1");
}

TEST_P(Terminal, EndsWithStatusZeroAndGivesTheTerminalBack) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t(GetParam());
  ASSERT_TRUE(t.wait_until([&] { return t.line(10).rfind("N=0000", 0) == 0; })) << t.capture();
  // Checked while the probe runs, so that the zeros expected after its end show a real change.
  EXPECT_EQ(t.pane("#{alternate_on},#{keypad_cursor_flag}"), "1,1");
  t.send("q");
  // The shell prints this line only after the probe has ended, so the pane is then in the state
  // the probe left behind.
  ASSERT_TRUE(t.wait_until([&] { return t.capture().find("probe-exit=") != std::string::npos; }));
  EXPECT_NE(t.capture().find("probe-exit=0"), std::string::npos) << t.capture();
  // Back from the alternate screen, cursor shown, cursor keys in normal mode.
  EXPECT_EQ(t.pane("#{alternate_on},#{cursor_flag},#{keypad_cursor_flag}"), "0,1,0");
}

TEST_P(Terminal, RefusesATerminalSmallerThan80x25) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  // Only the width is one short; 30 rows would be enough.
  tmux_session t(GetParam(), 79, 30);
  ASSERT_TRUE(t.wait_until([&] { return t.capture().find("probe-exit=") != std::string::npos; }));
  std::string screen = t.capture();
  // The text looked for is 72 characters long, so it fits on one row of 79 and no line break
  // splits it.
  EXPECT_NE(screen.find("The terminal has 79 columns and 30 rows; at least 80 columns and 25 rows"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("probe-exit=1"), std::string::npos) << screen;
}

TEST_P(Terminal, ShowsANoticeWhileTooSmallAndTheScreenAgainAfter) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t(GetParam());
  ASSERT_TRUE(t.wait_until([&] { return t.line(10).rfind("N=0000", 0) == 0; })) << t.capture();
  run(t.tmux("resize-window -t probe -x 70 -y 20"));
  EXPECT_TRUE(t.wait_until([&] { return t.capture().find("70x20") != std::string::npos; }))
      << t.capture();
  // Keys still reach the program underneath.
  t.send("a");
  // The key was typed while the notice was up; its code can be seen in row 11 only once the pane
  // is large enough again.
  run(t.tmux("resize-window -t probe -x 80 -y 25"));
  EXPECT_TRUE(t.wait_until([&] { return t.line(11).rfind("KEY=97", 0) == 0; })) << t.capture();
  // The probe draws row 1 just once, at its start, so the glyphs must come back without the
  // program drawing them again.
  EXPECT_EQ(t.line(1).rfind("»═►<", 0), 0u) << t.capture();
}

INSTANTIATE_TEST_SUITE_P(Tmux, Terminal, ::testing::Values("tmux-256color", "screen-256color"),
                         [](const auto& info) {
                           // Test names may not contain "-", so the name is cut before it: 4
                           // characters give "tmux", 6 give "screen". Another terminal type needs
                           // a cut that keeps the names valid and distinct.
                           return std::string(info.param).substr(0, info.param[0] == 't' ? 4 : 6);
                         });
}  // namespace
