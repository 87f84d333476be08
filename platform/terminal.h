// The terminal backend: shows video memory on a real terminal and turns the
// terminal's input into PC key codes.
#pragma once
#include <cstdint>
#include <string>

// Opens /dev/tty in full-screen mode. Refuses (false, with a message) a
// terminal smaller than 80x25 or of an unknown type.
bool terminal_open(std::string* error);
// Restores the terminal; safe to call more than once, and from a signal
// handler (it only writes to the terminal and sets its modes back).
void terminal_close();
bool terminal_is_open();
// The descriptor a halt waits on for input (-1 when closed).
int terminal_input_fd();
// Reads what input is there and puts the decoded keys into the key buffer.
void terminal_poll_input();
// Sends the cells and cursor that changed since the last call.
void terminal_scanout();
// The next scan-out redraws the whole screen (a new machine).
void terminal_invalidate();
// Rings the terminal's bell.
void terminal_bell();
// True when the terminal shows colours (and NO_COLOR is not set).
bool terminal_has_colours();
// Bytes sent to the terminal since it was opened.
uint64_t terminal_bytes_sent();
