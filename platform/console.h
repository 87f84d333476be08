// DOS console output (write to handle 1 or 2).
#pragma once

inline constexpr int STDOUT_HANDLE = 1;
inline constexpr int STDERR_HANDLE = 2;

// Writes text to standard output or standard error. While the terminal shows
// the screen, the text is kept and written once the terminal is restored, so
// it is neither lost nor drawn over the screen.
void dos_write(int handle, const char* text);
// Writes out what was kept (called after the terminal is restored).
void console_flush();
