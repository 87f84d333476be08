// The assertion stop shared by the kernel and the controller.
#pragma once

// Prints "Assertion failed: <expr>, file <module>, line <line>" and "Abnormal
// program termination" on the standard error stream, puts every hooked vector
// back and ends the program with status 3.
[[noreturn]] void assert_stop(const char* expr, const char* module, int line);
