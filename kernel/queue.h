// The queue table shared by every kernel list. Entries 0 to 5 belong to
// processes 0 to 5; the entries above are head and tail pairs: 6-21 the eight
// semaphore queues, 22-23 the ready list, 24-25 the sleep list. An index below
// PROC_SLOTS met while walking a list is a process, any other a head or tail.
#pragma once
#include <cstdint>

#include "kernel/params.h"

struct queue_entry {
  int16_t key;
  int16_t next;  // -1: none
  int16_t prev;  // -1: none
};

// Kernel data: changed only with interrupts disabled.
extern queue_entry q_table[QUEUE_SLOTS];
extern int16_t q_next_free;  // next head and tail pair to hand out

inline bool q_is_proc(int16_t i) { return i >= 0 && i < PROC_SLOTS; }
inline int16_t q_head_of_tail(int16_t tail) { return tail - 1; }
inline int16_t q_tail_of_head(int16_t head) { return head + 1; }

// All of these expect interrupts disabled.
int16_t q_new();
int16_t q_insert(int16_t proc, int16_t head, int16_t key);
int16_t q_enqueue(int16_t proc, int16_t tail);
int16_t q_dequeue(int16_t proc);
int16_t q_first(int16_t head);
int16_t q_last(int16_t tail);
// Inserts by delta (the sleep list): keys are the differences between
// neighbours.
void q_insert_delta(int16_t proc, int16_t head, int16_t key);
