// The real tick: a host interval timer at the PC rate, delivered as the timer
// interrupt.
#include <signal.h>
#include <time.h>
#include <ucontext.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/cpu.h"
#include "platform/ivt.h"
#include "platform/machine.h"
#include "platform/machine_internal.h"

extern "C" void int_entry_trampoline();

// Read by the halt: while set, a tick only ends the halt, which then takes it.
volatile sig_atomic_t machine_halting = 0;

namespace {
timer_t host_timer;
bool timer_armed = false;
std::atomic<uint64_t> real_ticks{0};
// The signal stack: the private stack on which a tick that interrupted a
// platform service is handled. Large enough for the kernel's handler.
alignas(16) char signal_stack[64 * 1024];

// Handed from the signal handler to the trampoline. Interrupts stay disabled
// from the handler until the trampoline has copied them.
uint16_t trampoline_flags;
uintptr_t trampoline_ip;

__attribute__((no_sanitize("address", "undefined"))) void on_tick(int, siginfo_t*, void* context) {
  int saved_errno = errno;
  real_ticks.fetch_add(1, std::memory_order_relaxed);
  auto* uc = static_cast<ucontext_t*>(context);
  uintptr_t ip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  uint16_t flags = cpu_flags;
  if (!(flags & FLAG_IF) || machine_halting) {
    irq_pending.store(true);
  } else if (is_program_code(ip) && service_depth() == 0) {
    // Program code: resume it in the trampoline, which handles the tick there.
    cpu_flags = flags & ~FLAG_IF;
    trampoline_flags = flags;
    trampoline_ip = ip;
    uintptr_t sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    // The return address goes just below the red zone, which the interrupted
    // code may still use; the trampoline's "ret $128" puts the stack pointer
    // back exactly where it was.
    sp -= 128 + 8;
    *reinterpret_cast<uintptr_t*>(sp) = ip;
    uc->uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(sp);
    uc->uc_mcontext.gregs[REG_RIP] = reinterpret_cast<greg_t>(&int_entry_trampoline);
  } else {
    // A platform service or the host's code: counted here, on the signal
    // stack, never switching.
    int_frame frame{ip, false};
    cpu_flags = flags & ~FLAG_IF;
    int_call(VEC_TIMER, &frame);
    cpu_flags = flags;
  }
  errno = saved_errno;
}
}  // namespace

extern "C" void int_entry_from_trampoline() {
  uint16_t flags = trampoline_flags;
  int_frame frame{trampoline_ip, true};
  int_call(VEC_TIMER, &frame);
  cpu_restore(flags);
}

bool timer_start() {
  stack_t ss{};
  ss.ss_sp = signal_stack;
  ss.ss_size = sizeof signal_stack;
  if (sigaltstack(&ss, nullptr) != 0) return false;

  struct sigaction sa {};
  sa.sa_sigaction = on_tick;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGALRM, &sa, nullptr) != 0) return false;

  sigevent sev{};
  sev.sigev_notify = SIGEV_SIGNAL;
  sev.sigev_signo = SIGALRM;
  if (timer_create(CLOCK_MONOTONIC, &sev, &host_timer) != 0) return false;
  itimerspec its{};
  its.it_interval.tv_sec = TICK_NS / 1000000000;
  its.it_interval.tv_nsec = TICK_NS % 1000000000;
  its.it_value = its.it_interval;
  if (timer_settime(host_timer, 0, &its, nullptr) != 0) {
    timer_delete(host_timer);
    return false;
  }
  timer_armed = true;
  real_ticks.store(0);
  return true;
}

void timer_stop() {
  if (!timer_armed) return;
  timer_delete(host_timer);
  timer_armed = false;
  signal(SIGALRM, SIG_IGN);
  irq_pending.store(false);
}

uint64_t timer_ticks() { return real_ticks.load(std::memory_order_relaxed); }
