// The terminal backend: shows video memory on a real terminal and turns the
// terminal's input into PC key codes.
#pragma once
#include <string>

// Opens /dev/tty in full-screen mode. Refuses (false, with a message) a
// terminal smaller than 80x25.
bool terminal_open(std::string* error);
// Restores the terminal; safe to call more than once.
void terminal_close();
// The descriptor a halt waits on for input (-1 when closed).
int terminal_input_fd();
// Reads what input is there and puts the decoded keys into the key buffer.
void terminal_poll_input();
// Sends the cells and cursor that changed since the last call.
void terminal_scanout();
