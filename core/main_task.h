// Process 1: the start-up and the keyboard command loop.
#pragma once
#include <cstdint>

[[noreturn]] void main_task();

// The first code of the next key (0 for an extended key), doing the idle work
// meanwhile: the background saver, a requested list redraw, and waking a
// blanked screen.
uint8_t wait_key();
// Asks message 3 and reads one key: 1 for Y or y, else 0.
int16_t confirm_yes();
// Frees what the start-up allocated (a session ended from outside).
void main_task_release();
