// Host stacks for the machine's processes.
#pragma once
#include <cstddef>
#include <cstdint>

// Host stacks are far larger than the logical sizes a program asks for, since
// a signal frame or a host library call alone can need more than a kilobyte.
inline constexpr size_t HOST_STACK_SIZE = 256 * 1024;

// Allocates a stack whose logical region of `bytes` bytes ends at the top of a
// host stack of HOST_STACK_SIZE with a guard page below it. Returns the
// logical base, or nullptr when no memory is left.
char* stack_alloc(size_t bytes);
// Frees a stack from stack_alloc. The stack of the running code is freed only
// once the machine has left it.
void stack_free(char* base);
// Frees every stack still allocated (a discarded machine).
void stack_free_all();
// Host bounds of the stack that holds addr (nullptr bottom when none is ours).
void stack_bounds(const void* addr, const void** bottom, size_t* size);

// Stack switches are announced to the address sanitizer. fiber_leave before
// the switch (to_base: the logical base of the stack being entered, nullptr
// for the boot stack; exiting: the stack being left is never entered again);
// fiber_arrive right after arriving.
void fiber_leave(void** fake_save, const void* to_base, bool exiting);
void fiber_arrive(void* fake_save);
