// Process 1: the start-up and the keyboard command loop.
#pragma once

[[noreturn]] void main_task();
