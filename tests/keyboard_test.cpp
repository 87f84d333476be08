// Reading keys on the headless PC: the two-code protocol, the idle poll that
// halts, and a key wait that lets the other processes run.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_harness.h"
#include "kernel/clock.h"
#include "kernel/proc.h"
#include "platform/headless.h"
#include "ui/keyboard.h"

namespace {
std::vector<int> seen;

TEST(Keyboard, ExtendedKeysReadAsZeroThenTheirCode) {
  seen.clear();
  int status = device_harness::run([] {
    headless_key('a');
    headless_extended_key(45);  // Alt-X
    headless_key(13);
    seen.push_back(read_key());
    seen.push_back(read_key());
    seen.push_back(key_waiting());  // the second code still waits
    seen.push_back(read_key());
    seen.push_back(read_key());
    seen.push_back(key_waiting());
    proc_kill(1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<int>{'a', 0, 1, 45, 13, 0}));
}

TEST(Keyboard, KeyWaitingNeverWaitsButAnIdlePollHalts) {
  seen.clear();
  device_harness::run([] {
    uint64_t t0 = machine_ticks();
    seen.push_back(key_waiting());
    seen.push_back(static_cast<int>(machine_ticks() - t0));  // the first empty poll answers at once
    seen.push_back(key_waiting());
    seen.push_back(static_cast<int>(machine_ticks() - t0));  // the next one waited for a tick
    headless_key('k');
    seen.push_back(key_waiting());
    seen.push_back(key_waiting());
    seen.push_back(static_cast<int>(machine_ticks() - t0));  // a waiting key: no halt
    read_key();
    seen.push_back(key_waiting());
    seen.push_back(static_cast<int>(machine_ticks() - t0));  // after a key, one poll is free again
    proc_kill(1);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 0, 1}));
}

TEST(Keyboard, BufferHoldsSixtyFourKeys) {
  seen.clear();
  device_harness::run([] {
    int accepted = 0;
    for (int i = 0; i < 70; ++i) accepted += headless_key(static_cast<uint8_t>('0' + i % 10));
    seen.push_back(accepted);
    for (int i = 0; i < KBD_BUFFER_KEYS; ++i) seen.push_back(read_key());
    seen.push_back(key_waiting());
    proc_kill(1);
  });
  ASSERT_EQ(seen.size(), 2u + KBD_BUFFER_KEYS);
  EXPECT_EQ(seen[0], KBD_BUFFER_KEYS);
  EXPECT_EQ(seen[1], '0');
  EXPECT_EQ(seen[KBD_BUFFER_KEYS], '0' + (KBD_BUFFER_KEYS - 1) % 10);
  EXPECT_EQ(seen.back(), 0);
}

// After Alt-E the keyboard process waits in read_key for the second key; the
// other processes (the clock task with its due events) must run on.
int16_t done_at = -1;
uint32_t key_read_at = 0;

TEST(Keyboard, OtherProcessesRunWhileReadKeyWaits) {
  done_at = -1;
  key_read_at = 0;
  seen.clear();
  int status = device_harness::run_for(
      [] {
        proc_resume(proc_create(
            [] {
              proc_sleep(40);  // an event due 40 ticks from now
              done_at = static_cast<int16_t>(tick_count);
              proc_sleep(10);
              headless_key('1');
              for (;;) proc_sleep(1000);
            },
            1024, 2));
        seen.push_back(read_key());
        key_read_at = tick_count;
        proc_kill(2);
        proc_kill(1);
      },
      1000);
  ASSERT_EQ(status, 0) << "the key wait held the other processes still";
  EXPECT_EQ(seen, std::vector<int>{'1'});
  EXPECT_GE(done_at, 40);
  EXPECT_GE(key_read_at, static_cast<uint32_t>(done_at + 10));
}

// dos_read_key itself waits with halts too, never holding the others still.
TEST(Keyboard, ConsoleReadWaitsWithHalts) {
  done_at = -1;
  seen.clear();
  device_harness::run([] {
    proc_resume(proc_create(
        [] {
          proc_sleep(5);
          done_at = static_cast<int16_t>(tick_count);
          headless_extended_key(59);
          for (;;) proc_sleep(1000);
        },
        1024, 2));
    seen.push_back(dos_read_key());
    seen.push_back(dos_read_key());
    proc_kill(2);
    proc_kill(1);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 59}));
  EXPECT_GE(done_at, 5);
}
}  // namespace

namespace {
// A key that waits in the buffer while its reader sleeps does not end every
// halt at once: the null process halts until the next tick, so time goes on
// and the sleeper wakes.
TEST(Keyboard, WaitingKeyDoesNotKeepTheMachineFromHalting) {
  static uint64_t slept;
  static uint8_t got;
  const int status = device_harness::run_for(
      [] {
        kbd_push(kbd_char('k'));
        uint64_t t0 = machine_ticks();
        proc_sleep(10);
        slept = machine_ticks() - t0;
        got = read_key();
        proc_kill(1);
      },
      100);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slept, 10u);
  EXPECT_EQ(got, 'k');
}
}  // namespace
