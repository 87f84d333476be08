// A whole controller session on the headless machine: a working directory of
// its own with the data files the test puts there, virtual time from a chosen
// wall-clock moment, scripted keys, and the screen, files and speaker to look
// at in between.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/records.h"
#include "support/test_support.h"

namespace scenario {

// Seconds since 1970-01-01 of a wall-clock moment "YYYY-MM-DD HH:MM:SS".
int64_t wall(const char* moment);
// The stored form of that moment (the event date encoding).
int32_t calendar(const char* moment);

// A satellite table like birdgen's, satellite i named "SAT<i>" and its
// transponders with distinct frequencies (transponder t: "<3700 + t>").
std::vector<uint8_t> sat_file();
std::vector<uint8_t> dat_file(const dat_record& dat);
dat_record default_dat();
std::vector<uint8_t> event_file(const event& current, const std::vector<event>& events);

// A one-time event and a weekly event, tuned to satellite sat, transponder chan.
event one_time(const char* moment, int16_t sat, int16_t chan);
event weekly(int16_t day, int32_t tod, int16_t sat, int16_t chan);
extern const event CURRENT;  // the initial record 0

inline constexpr uint32_t PASS = 16;  // ticks of one clock pass

class session : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void put(const std::string& name, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> get(const std::string& name) const;
  bool exists(const std::string& name) const;

  // Boots the controller with the virtual clock at moment and runs it until
  // it first waits for time to pass. Process 1 is entry, main_task by default.
  void start(const char* moment, int video_mode = 3, void (*entry)() = nullptr);
  // Lets ticks pass; false once the program has ended.
  bool run(uint32_t ticks);
  bool run_seconds(double seconds);
  void key(uint8_t ch);
  void ext(uint8_t scan);
  void type(const char* text);
  // Types and runs one pass, so that the key is handled.
  void press(uint8_t ch);
  void press_ext(uint8_t scan);

  std::string row(int r) const;  // the 80 characters of a screen row
  // The text at row r from column c (1-based), n characters.
  std::string at(int r, int c, int n) const;
  uint8_t attr(int r, int c) const;

  // The working directory of the session, entered for the test's lifetime.
  test_support::scratch_dir work{"downlink-scenario", test_support::scratch_dir::cd::enter};
  std::string dir = work.path().string();
  bool had_tz = false;
  std::string host_tz;
};

}  // namespace scenario
