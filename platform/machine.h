// The emulated PC as a whole: how it boots, how it ends, where its ticks come
// from and where its screen goes. The host's main thread stays outside the
// machine (the harness); the machine runs on stacks of its own and returns to
// the harness when its program ends (DOS service 0x4C) or, headless, when the
// harness asked for a stop at a moment of virtual time.
#pragma once
#include <cstdint>
#include <string>

enum class tick_source : uint8_t {
  manual,  // virtual time: a tick per halt or per machine_tick()
  real,    // the host's interval timer at the PC rate
};

enum class display_kind : uint8_t {
  headless,  // video memory and keys only in memory
  terminal,  // a real terminal through ncurses
};

// One tick of the PC timer (1193182 Hz / 65536).
inline constexpr double TICK_HZ = 18.2065;
inline constexpr int64_t TICK_NS = 54925439;

struct machine_config {
  tick_source ticks = tick_source::manual;
  display_kind display = display_kind::headless;
  // Headless only: the text mode the adapter reports at start (2, 3 or 7).
  int video_mode = 3;
  // Manual ticks only: local wall-clock moment at tick 0, as seconds since
  // 1970-01-01 00:00:00 of that wall clock. -1: DOWNLINK_CLOCK, else the host.
  int64_t start_wall = -1;
};

using boot_fn = void (*)();

// Boots the machine with boot as the start-up thread and runs it until its
// program ends; returns the exit status.
int machine_main(const machine_config& config, boot_fn boot);

// Harness control of a headless machine with manual ticks. machine_start boots
// and runs until the machine first waits for virtual time (every process idle)
// or its program ends.
void machine_start(const machine_config& config, boot_fn boot);
// Lets n ticks of virtual time pass; returns false once the program has ended.
bool machine_run_ticks(uint32_t n);
bool machine_running();
int machine_exit_status();
// Discards a machine whose program has not ended.
void machine_stop();

// Inside the machine: raises one tick now, as if the timer interrupted the
// caller here (manual ticks only).
void machine_tick();

// Ticks since boot (virtual or real).
uint64_t machine_ticks();
const machine_config& machine_current_config();
// True when the last program end found vector 8 back at the platform's own
// timer service.
bool machine_vector_restored_at_exit();

// DOS service 0x4C: ends the program with the status.
[[noreturn]] void dos_exit(int status);
