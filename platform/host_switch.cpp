#include "platform/host_switch.h"

#include <cstring>

namespace {
// The frame of host_switch.S, from the saved stack pointer upwards: the
// control words, r15 r14 r13 r12 rbx rbp, the return address.
constexpr int SAVED_SLOTS = 8;
constexpr int RETURN_SLOT = 7;
// mxcsr 0x1F80 and x87 control word 0x037F: the host's defaults.
constexpr uint64_t FPU_DEFAULT = 0x037F00001F80ull;
}  // namespace

void* host_first_frame(char* top, void (*entry)(), void (*returns_to)()) {
  auto aligned = reinterpret_cast<uintptr_t>(top) & ~uintptr_t{15};
  // Padding and the argument area, then entry's return address, which a call
  // leaves at an address 8 past a multiple of 16.
  auto* sp = reinterpret_cast<uint64_t*>(aligned - 16);
  *--sp = reinterpret_cast<uint64_t>(returns_to);
  uint64_t* frame = sp - SAVED_SLOTS;
  std::memset(frame, 0, SAVED_SLOTS * sizeof(uint64_t));
  frame[0] = FPU_DEFAULT;
  frame[RETURN_SLOT] = reinterpret_cast<uint64_t>(entry);
  return frame;
}
