// The system executors: process 3 carries out System One's events, process 4
// System Two's.
#pragma once
#include <cstdint>

// Message 0: redraw the current-status line; i (1..event_count): carry out
// event i, sent by the clock task while it holds the system's system_sem.
[[noreturn]] void executor_task(int16_t system);
[[noreturn]] void executor_one();  // process 3
[[noreturn]] void executor_two();  // process 4
