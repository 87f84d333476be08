/*
 * Hands out mmap-ed stacks from a fixed table, with an inaccessible page below the usable part. A
 * stack freed while code still runs on it is marked zombie and unmapped later, by the reaping that
 * stack_alloc and fiber_arrive do. With the address sanitizer built in, fiber_leave and
 * fiber_arrive bracket a stack switch and tell it the bounds of the stack being entered.
 */
#include "platform/stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/cpu.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define DL_ASAN 1
#else
#define DL_ASAN 0
#endif

namespace {
struct host_stack {
  char* map;  // guard page first, then the stack
  size_t map_size;
  char* base;   // logical base handed out
  bool zombie;  // freed while in use; unmapped once left
};

constexpr int STACK_SLOTS = 16;
host_stack stacks[STACK_SLOTS];

size_t page_size() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

host_stack* find(const void* addr) {
  auto a = reinterpret_cast<uintptr_t>(addr);
  for (auto& s : stacks) {
    auto lo = reinterpret_cast<uintptr_t>(s.map);
    if (s.map && a >= lo && a < lo + s.map_size) return &s;
  }
  return nullptr;
}

void unmap(host_stack& s) {
#if DL_ASAN
  // Poison left on the pages would outlive the mapping and hit whatever is mapped there next, so
  // it is lifted first.
  ASAN_UNPOISON_MEMORY_REGION(s.map + page_size(), s.map_size - page_size());
#endif
  munmap(s.map, s.map_size);
  s = {};
}

bool running_on(const host_stack& s) {
  char here;
  auto a = reinterpret_cast<uintptr_t>(&here);
  auto lo = reinterpret_cast<uintptr_t>(s.map);
  return a >= lo && a < lo + s.map_size;
}

void reap_zombies() {
  for (auto& s : stacks)
    if (s.map && s.zombie && !running_on(s)) unmap(s);
}
}  // namespace

char* stack_alloc(size_t bytes) {
  service_guard in_service;
  reap_zombies();
  size_t page = page_size();
  // Asks for at least HOST_STACK_SIZE, more for large requests: with 4096-byte pages, 1000 bytes
  // gives 262144 and 300000 gives 304096, rounded up to 307200.
  size_t usable = HOST_STACK_SIZE < bytes + page ? bytes + page : HOST_STACK_SIZE;
  usable = (usable + page - 1) / page * page;
  host_stack* slot = nullptr;
  for (auto& s : stacks)
    if (!s.map) {
      slot = &s;
      break;
    }
  if (!slot) return nullptr;
  size_t size = usable + page;
  void* m =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  char* map = static_cast<char*>(m);
  if (mprotect(map, page, PROT_NONE) != 0) {
    munmap(map, size);
    return nullptr;
  }
  *slot = {map, size, map + size - bytes, false};
  return slot->base;
}

void stack_free(char* base) {
  if (!base) return;
  service_guard in_service;
  for (auto& s : stacks) {
    if (s.map && s.base == base) {
      if (running_on(s))
        s.zombie = true;
      else
        unmap(s);
      return;
    }
  }
}

// Skips the running_on check, so the caller must not be on one of these stacks.
void stack_free_all() {
  for (auto& s : stacks)
    if (s.map) unmap(s);
}

void stack_bounds(const void* addr, const void** bottom, size_t* size) {
  host_stack* s = find(addr);
  if (!s) {
    *bottom = nullptr;
    *size = 0;
    return;
  }
  *bottom = s->map + page_size();
  *size = s->map_size - page_size();
}

// The boot stack is the machine's own; its bounds come from the machine.
extern const void* boot_stack_base;

void fiber_leave(void** fake_save, const void* to_base, bool exiting) {
#if DL_ASAN
  const void* bottom;
  size_t size;
  stack_bounds(to_base ? to_base : boot_stack_base, &bottom, &size);
  // A null save pointer tells the sanitizer that the old stack is finished, so its fake frames are
  // released.
  __sanitizer_start_switch_fiber(exiting ? nullptr : fake_save, bottom, size);
#else
  (void)fake_save;
  (void)to_base;
  (void)exiting;
#endif
}

void fiber_arrive(void* fake_save) {
#if DL_ASAN
  __sanitizer_finish_switch_fiber(fake_save, nullptr, nullptr);
#else
  (void)fake_save;
#endif
  // The switch is complete here, so a zombie that was just left can be unmapped.
  reap_zombies();
}
