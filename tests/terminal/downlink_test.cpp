// The controller on a real terminal: a new user's first run under tmux.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace {
using term_test::tmux_session;

TEST(Downlink, FirstRunShowsTheStatusScreenAndAltXGivesTheTerminalBack) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t("tmux-256color",
                 BIRDGEN_BIN " && DOWNLINK_CLOCK=1989-07-04\\ 12:34:56 " DOWNLINK_BIN, "downlink");
  ASSERT_TRUE(t.wait_until([&] {
    return t.capture().find("OK to overwrite existing satellite data file ?? (Y/N)") !=
           std::string::npos;
  })) << t.capture();
  t.send("y");
  ASSERT_TRUE(t.wait_until([&] { return t.line(3).find("1989") != std::string::npos; }))
      << t.capture();
  EXPECT_EQ(t.line(1).substr(6, 36), "Quenforth Lab Controller Version 2.0");
  EXPECT_EQ(t.line(3).substr(19, 5), "12:34");
  EXPECT_EQ(t.line(3).substr(29, 7), "Tuesday");
  EXPECT_NE(t.line(3).find("July  4, 1989"), std::string::npos) << t.line(3);
  EXPECT_EQ(t.line(5).substr(0, 14), "Current Status");
  EXPECT_EQ(t.line(6).substr(0, 14), "Current Status");
  EXPECT_NE(t.line(5).find(" SYS1 "), std::string::npos);
  EXPECT_NE(t.line(6).find(" SYS2 "), std::string::npos);
  EXPECT_NE(t.line(25).find("Use F9 for Help"), std::string::npos);
  EXPECT_EQ(t.pane("#{alternate_on}"), "1");

  t.send("M-x");
  ASSERT_TRUE(t.wait_until([&] { return t.capture().find("downlink-exit=") != std::string::npos; }))
      << t.capture();
  EXPECT_NE(t.capture().find("downlink-exit=0"), std::string::npos) << t.capture();
  EXPECT_EQ(t.pane("#{alternate_on},#{cursor_flag},#{keypad_cursor_flag}"), "0,1,0");
}
}  // namespace

namespace {
// A signal that ends the controller gives the terminal back as well.
TEST(Downlink, TerminationSignalRestoresTheTerminal) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t("tmux-256color", BIRDGEN_BIN " && " DOWNLINK_BIN, "downlink");
  ASSERT_TRUE(t.wait_until([&] { return t.capture().find("(Y/N)") != std::string::npos; }));
  t.send("y");
  ASSERT_TRUE(t.wait_until([&] { return t.line(5).find("Current Status") == 0; })) << t.capture();
  EXPECT_EQ(t.pane("#{alternate_on}"), "1");
  std::string shell = t.pane("#{pane_pid}");
  ASSERT_EQ(std::system(("pkill -TERM -P " + shell + " -x downlink").c_str()), 0);
  ASSERT_TRUE(t.wait_until([&] { return t.capture().find("downlink-exit=") != std::string::npos; }))
      << t.capture();
  EXPECT_NE(t.capture().find("downlink-exit=143"), std::string::npos) << t.capture();
  EXPECT_EQ(t.pane("#{alternate_on},#{cursor_flag},#{keypad_cursor_flag}"), "0,1,0");
}
}  // namespace

namespace {
// The start-up's message is held while the screen is live and shown on the
// restored terminal.
TEST(Downlink, MissingSatelliteListIsReportedOnTheRestoredTerminal) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is not installed";
  tmux_session t("tmux-256color", DOWNLINK_BIN, "downlink");
  // The message has no new line of its own, so the shell's line follows it and
  // the row wraps: the rows are read as one text.
  auto joined = [&] {
    std::string s = t.capture();
    std::erase(s, '\n');
    return s;
  };
  ASSERT_TRUE(t.wait_until([&] { return joined().find("downlink-exit=") != std::string::npos; }))
      << t.capture();
  std::string screen = joined();
  EXPECT_NE(screen.find("No satellite list found; run birdgen.com to create, and restart "
                        "downlinkdownlink-exit=0"),
            std::string::npos)
      << screen;
  EXPECT_EQ(t.pane("#{alternate_on},#{cursor_flag}"), "0,1");
}
}  // namespace
