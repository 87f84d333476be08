// Kernel limits and fixed values.
#pragma once
#include <cstdint>

inline constexpr int16_t PROC_SLOTS = 6;           // processes 0 to 5
inline constexpr int16_t SEM_SLOTS = 8;            // semaphores 0 to 7
inline constexpr int16_t QUEUE_SLOTS = 26;         // 6 process entries, 10 head/tail pairs
inline constexpr int16_t HOOK_SLOTS = 32;          // interrupt hook records
inline constexpr int16_t CREATE_PRIO = 20;         // priority of every created process
inline constexpr uint16_t STACK_GUARD = 1990;      // guard word above each stack
inline constexpr int16_t QUEUE_MIN_KEY = -32767;   // key of every queue head
inline constexpr int16_t QUEUE_MAX_KEY = 32767;    // key of every queue tail
inline constexpr int16_t INT_STACK_SIZE = 256;     // private interrupt stack
inline constexpr uint16_t NULL_STACK_SIZE = 4096;  // logical start-up stack

inline constexpr int16_t OK = 1;
inline constexpr int16_t SYSERR = -1;
