// Counting semaphores with first-in, first-out waiting.
#pragma once
#include <cstdint>

#include "kernel/params.h"

enum sem_state : uint8_t { SEM_FREE = 1, SEM_USED = 2 };

struct sem_entry {
  uint8_t state;
  int16_t count;  // below 0: minus the number of waiters
  int16_t head;
  int16_t tail;
};

// Kernel data: changed only with interrupts disabled.
extern sem_entry sem_table[SEM_SLOTS];
extern int16_t sem_cursor;  // next number tried by sem_create: 7, 6, 5 ...

void sem_init_table();
int16_t sem_create(int16_t count);
int16_t sem_wait(int16_t s);
int16_t sem_signal(int16_t s);
int16_t sem_delete(int16_t s);
int16_t sem_count(int16_t s);
int16_t sem_reset(int16_t s, int16_t count);
