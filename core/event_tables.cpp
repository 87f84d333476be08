/*
 * Holds the event and satellite tables. satdat_alloc drops an earlier table first and satdat_free
 * leaves nullptr behind, so repeated calls neither leak nor free twice.
 */
#include "core/event_tables.h"

#include <cstring>
#include <new>

event event_table[SYSTEMS + 1][EVENT_SLOTS] = {{}, {INITIAL_CURRENT}, {INITIAL_CURRENT}};
int16_t event_count[SYSTEMS + 1] = {0, 0, 0};
sat_list* satdat = nullptr;

bool satdat_alloc() {
  satdat_free();
  satdat = new (std::nothrow) sat_list[SAT_SLOTS]();
  return satdat != nullptr;
}

void satdat_free() {
  delete[] satdat;
  satdat = nullptr;
}

void event_tables_reset() {
  std::memset(event_table, 0, sizeof event_table);
  for (int s = 1; s <= SYSTEMS; ++s) {
    event_table[s][0] = INITIAL_CURRENT;
    event_count[s] = 0;
  }
  satdat_free();
}
