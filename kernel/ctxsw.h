// The one routine that knows how a process's stack is saved (ctxsw.S).
#pragma once
#include <cstdint>

extern "C" void ctx_switch(uintptr_t* old_sp, uintptr_t* new_sp);

// Slots of a saved frame, from the saved stack pointer upwards.
inline constexpr int CTX_FPU = 0;
inline constexpr int CTX_R15 = 1;
inline constexpr int CTX_RBX = 5;
inline constexpr int CTX_FLAGS = 6;
inline constexpr int CTX_RBP = 7;
inline constexpr int CTX_RETURN = 8;
inline constexpr int CTX_SLOTS = 9;
// mxcsr 0x1F80 and x87 control word 0x037F: the host's defaults.
inline constexpr uint64_t CTX_FPU_DEFAULT = 0x037F00001F80ull;
