// Keys as the program reads them: an ordinary key is its character; an
// extended key reads as 0 and then its extended code.
#pragma once
#include <cstdint>

// The next key code, waiting if none is typed; the wait lets the other
// processes run.
uint8_t read_key();
// 1 when a key is waiting to be read, else 0; never waits for one.
int16_t key_waiting();
