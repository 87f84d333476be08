// birdgen: creates a fresh satellite table sat.dat in the working directory,
// after asking whether to overwrite it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "birdgen/console_key.h"
#include "birdgen/sat_file.h"
#include "core/records.h"

namespace {

constexpr const char* SAT_FILE = "sat.dat";
constexpr int16_t FILLED_TRANSPONDERS = 32;
constexpr int16_t CHANNELS_IN_USE = 24;  // fewer than are filled, as always
constexpr int16_t SUBCARRIER = 6200;

sat_table table;  // zero-filled: every byte not set below stays 0

void fill_table() {
  field_store(table[0].name, "INITIALIZED");
  for (int s = 1; s < SAT_SLOTS; ++s) {
    sat_list& sat = table[s];
    field_store(sat.name, "   BLANK   ");
    sat.channels = CHANNELS_IN_USE;
    for (int t = 1; t <= FILLED_TRANSPONDERS; ++t) {
      channel& ch = sat.transponder[t];
      ch.band = 'C';
      for (xpdr& x : ch.split) {
        field_store(x.freq, "0000");
        x.apol = 'H';
        x.vpol = 'N';
        x.ifbw = 'W';
        x.afil = 'W';
        x.asub = SUBCARRIER;
      }
    }
  }
}

}  // namespace

int main() {
  fill_table();
  const bool writable = can_write(SAT_FILE);
  if (writable) {
    std::fputs("\nOK to overwrite existing satellite data file ?? (Y/N)", stdout);
    std::fflush(stdout);
  }
  const int key = read_one_key();
  if (!writable || key < 0 || std::toupper(key) != 'Y') return 0;
  // Nothing else is printed; a table that could not be written shows in the
  // exit status.
  return replace_file(SAT_FILE, table, sizeof table) ? 0 : 1;
}
