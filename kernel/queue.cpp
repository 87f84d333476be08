/*
 * Keeps doubly linked lists of processes inside one array, joined by index instead of by pointer.
 * q_new hands out head and tail pairs, the inserts all link through link_before, and q_first and
 * q_last remove through q_dequeue. A process has a single entry, so it can be on only one list at
 * a time.
 */
#include "kernel/queue.h"

queue_entry q_table[QUEUE_SLOTS];
int16_t q_next_free = PROC_SLOTS;

int16_t q_new() {
  int16_t head = q_next_free;
  int16_t tail = head + 1;
  q_table[head] = {QUEUE_MIN_KEY, tail, -1};
  q_table[tail] = {QUEUE_MAX_KEY, -1, head};
  q_next_free += 2;
  return head;
}

namespace {
void link_before(int16_t proc, int16_t at, int16_t key) {
  int16_t prev = q_table[at].prev;
  q_table[proc] = {key, at, prev};
  q_table[prev].next = proc;
  q_table[at].prev = proc;
}
}  // namespace

// Goes in front of every entry with the same key: with equal priorities the
// newcomer is farthest from the tail, where q_last takes from.
int16_t q_insert(int16_t proc, int16_t head, int16_t key) {
  int16_t next = q_table[head].next;
  while (q_table[next].key < key) next = q_table[next].next;
  link_before(proc, next, key);
  return OK;
}

// Into keys 3, 2 (sums 3 and 5), inserting 4 passes the 3, stores 1 and cuts the 2 to 1: sums 3,
// 4, 5.
void q_insert_delta(int16_t proc, int16_t head, int16_t key) {
  int16_t next = q_table[head].next;
  while (q_table[next].key < key) {
    key -= q_table[next].key;
    next = q_table[next].next;
  }
  link_before(proc, next, key);
  // The tail's key is a sentinel, not a difference, and must stay as it is.
  if (q_is_proc(next)) q_table[next].key -= key;
}

int16_t q_enqueue(int16_t proc, int16_t tail) {
  link_before(proc, tail, q_table[proc].key);
  return proc;
}

int16_t q_dequeue(int16_t proc) {
  queue_entry& e = q_table[proc];
  q_table[e.prev].next = e.next;
  q_table[e.next].prev = e.prev;
  e.next = e.prev = -1;
  return proc;
}

int16_t q_first(int16_t head) {
  int16_t p = q_table[head].next;
  return q_is_proc(p) ? q_dequeue(p) : SYSERR;
}

int16_t q_last(int16_t tail) {
  int16_t p = q_table[tail].prev;
  return q_is_proc(p) ? q_dequeue(p) : SYSERR;
}
