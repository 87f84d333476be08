// The interrupt vector table and the platform's own timer service.
#pragma once
#include <cstdint>

// What an interrupt found when it arrived. program: the interrupted code is the
// program's own and no platform service is running, so a handler may switch
// processes; otherwise it must not.
struct int_frame {
  uintptr_t ip;
  bool program;
};

using int_handler = void (*)(int_frame* frame, void* ctx);

struct ivt_entry {
  int_handler fn;
  void* ctx;
};

inline constexpr int IVT_SIZE = 256;
inline constexpr uint8_t VEC_TIMER = 8;

extern ivt_entry ivt[IVT_SIZE];

// Every vector back to the platform's services (vector 8: the timer service).
void ivt_reset();
// Runs the handler of a vector as the interrupt would.
void int_call(uint8_t vector, int_frame* frame);
// True while vector 8 holds the platform's own timer service.
bool ivt_timer_is_platform();
// BIOS tick count, kept by the platform's timer service.
uint32_t bios_ticks();
