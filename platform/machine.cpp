#include "platform/machine.h"

#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/host_switch.h"
#include "platform/ivt.h"
#include "platform/keyboard.h"
#include "platform/machine_internal.h"
#include "platform/stack.h"
#include "platform/terminal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define DL_ASAN 1
#else
#define DL_ASAN 0
#endif

extern volatile sig_atomic_t machine_halting;
const void* boot_stack_base = nullptr;

namespace {
machine_config config;
boot_fn boot;
bool running = false;
int exit_status = 0;
bool vector_restored = false;

// Saved stack pointers of the two sides (host_switch).
void* harness_sp = nullptr;
void* machine_sp = nullptr;
// An address on the stack the machine was running on when it last left for
// the harness (the sanitizer needs its bounds to go back).
const void* machine_resume_at = nullptr;
const void* harness_bottom = nullptr;
size_t harness_size = 0;

uint64_t virtual_ticks = 0;
uint64_t target_ticks = 0;  // headless: the harness takes over at this tick

void sanitizer_leave(void** fake, const void* bottom, size_t size) {
#if DL_ASAN
  __sanitizer_start_switch_fiber(fake, bottom, size);
#else
  (void)fake, (void)bottom, (void)size;
#endif
}

void sanitizer_arrive(void* fake, const void** old_bottom, size_t* old_size) {
#if DL_ASAN
  __sanitizer_finish_switch_fiber(fake, old_bottom, old_size);
#else
  (void)fake, (void)old_bottom, (void)old_size;
#endif
}

void boot_thread() {
  sanitizer_arrive(nullptr, &harness_bottom, &harness_size);
  boot();
  dos_exit(0);
}

void enter_machine() {
  const void* bottom;
  size_t size;
  stack_bounds(machine_resume_at, &bottom, &size);
  void* fake = nullptr;
  sanitizer_leave(&fake, bottom, size);
  host_switch(&harness_sp, machine_sp);
  sanitizer_arrive(fake, nullptr, nullptr);
}

void leave_machine(bool for_good) {
  char here;
  machine_resume_at = &here;
  void* fake = nullptr;
  sanitizer_leave(for_good ? nullptr : &fake, harness_bottom, harness_size);
  host_switch(&machine_sp, harness_sp);
  sanitizer_arrive(fake, nullptr, nullptr);
}

// Terminal only: the terminal is put back before the process dies of a
// signal, and the signal then takes its usual course.
void on_fatal_signal(int sig) {
  terminal_close();
  console_flush();
  signal(sig, SIG_DFL);
  raise(sig);
}

void catch_fatal_signals() {
  for (int sig :
       {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

bool boot_machine(const machine_config& cfg, boot_fn fn, uint64_t target) {
  config = cfg;
  boot = fn;
  exit_status = 0;
  vector_restored = false;
  virtual_ticks = 0;
  target_ticks = target;
  cpu_flags = FLAG_IF;
  irq_pending.store(false);
  service_depth_exchange(0);
  ivt_reset();
  devices_reset();

  char* stack = stack_alloc(64);
  if (!stack) return false;
  boot_stack_base = stack;
  machine_resume_at = stack;
  const void* bottom;
  size_t size;
  stack_bounds(stack, &bottom, &size);
  // The first switch onto the boot stack starts boot_thread, which never
  // returns.
  machine_sp =
      host_first_frame(static_cast<char*>(const_cast<void*>(bottom)) + size, boot_thread, nullptr);
  running = true;
  return true;
}

void shut_down() {
  timer_stop();
  if (config.display == display_kind::terminal) terminal_close();
  console_flush();
  stack_free_all();
  boot_stack_base = nullptr;
  running = false;
}

void real_halt() {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGALRM);
  sigprocmask(SIG_BLOCK, &block, &old);
  machine_halting = 1;
  // Keys reach the buffer only here, from the terminal; one arriving during
  // the wait ends it through the descriptor.
  if (!irq_pending.load()) {
    if (config.display == display_kind::terminal) {
      terminal_scanout();
      pollfd p{terminal_input_fd(), POLLIN, 0};
      int n = p.fd >= 0 ? 1 : 0;
      if (ppoll(&p, n, nullptr, &old) > 0) terminal_poll_input();
    } else {
      sigsuspend(&old);
    }
  }
  // Still halting while the mask comes back: a tick held back by it arrives
  // now and is taken below as one that ended the halt, not as one in a host
  // call, which could never switch.
  sigprocmask(SIG_SETMASK, &old, nullptr);
  machine_halting = 0;
  if (irq_pending.exchange(false)) cpu_deliver_tick(true);
}

void manual_halt() {
  const uint32_t keys_before = kbd_arrivals();
  for (;;) {
    if (irq_pending.exchange(false)) {
      cpu_deliver_tick(true);
      return;
    }
    if (kbd_arrivals() != keys_before) return;  // typed while halted
    if (virtual_ticks >= target_ticks) {
      leave_machine(false);
      continue;  // the harness may have typed a key meanwhile
    }
    ++virtual_ticks;
    cpu_deliver_tick(true);
    return;
  }
}
}  // namespace

void machine_halt() {
  if (config.ticks == tick_source::manual)
    manual_halt();
  else
    real_halt();
}

int machine_main(const machine_config& cfg, boot_fn fn) {
  config = cfg;
  if (cfg.display == display_kind::terminal) {
    std::string error;
    if (!terminal_open(&error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    catch_fatal_signals();
  }
  if (!boot_machine(cfg, fn, UINT64_MAX)) {
    if (cfg.display == display_kind::terminal) terminal_close();
    std::fprintf(stderr, "downlink: no memory for the machine's stack\n");
    return 1;
  }
  if (cfg.ticks == tick_source::real && !timer_start()) {
    shut_down();
    std::fprintf(stderr, "downlink: cannot start the interval timer\n");
    return 1;
  }
  enter_machine();
  shut_down();
  return exit_status;
}

void machine_start(const machine_config& cfg, boot_fn fn) {
  if (running) machine_stop();
  machine_config c = cfg;
  c.ticks = tick_source::manual;
  c.display = display_kind::headless;
  if (!boot_machine(c, fn, 0)) return;
  enter_machine();
  if (!running) shut_down();
}

bool machine_run_ticks(uint32_t n) {
  if (!running) return false;
  target_ticks = virtual_ticks + n;
  enter_machine();
  if (!running) shut_down();
  return running;
}

bool machine_running() { return running; }
int machine_exit_status() { return exit_status; }

void machine_stop() {
  if (running) shut_down();
}

void machine_tick() {
  ++virtual_ticks;
  if (!(cpu_flags & FLAG_IF))
    irq_pending.store(true);
  else
    cpu_deliver_tick(service_depth() == 0);
}

uint64_t machine_ticks() {
  return config.ticks == tick_source::manual ? virtual_ticks : timer_ticks();
}

const machine_config& machine_current_config() { return config; }
bool machine_vector_restored_at_exit() { return vector_restored; }

void dos_exit(int status) {
  cpu_cli();
  exit_status = status;
  vector_restored = ivt_timer_is_platform();
  timer_stop();
  running = false;
  leave_machine(true);
  std::abort();  // never resumed
}
