#include "core/datafiles.h"

#include <cstddef>
#include <cstring>

#include "core/config.h"
#include "core/event_tables.h"
#include "core/message.h"
#include "core/state.h"
#include "kernel/proc.h"
#include "kernel/sem.h"

namespace {

constexpr const char* EVENT_FILES[SYSTEMS + 1] = {nullptr, "event1.dat", "event2.dat"};

// The number of schedule records a count word stands for: the table holds
// MAX_EVENTS, and a damaged count must never take a read or write past it.
int16_t held_count(int16_t count) {
  if (count < 0) return 0;
  if (count > MAX_EVENTS) return MAX_EVENTS;
  return count;
}

// Hands a file's data to the replacement; runs with interrupts disabled, so
// what it writes is one consistent picture of the tables.
using data_writer = void (*)(dos_replace* file, int16_t system);

// The pattern every write follows. The replacement is put in place (the file
// closed) once interrupts are on again: by then the data have been handed over.
int16_t write_file(const char* path, replace_kind kind, data_writer write, int16_t system) {
  show_message(STYLE_ALERT, MSG_WORKING);
  sem_wait(file_sem);
  const uint16_t flags = intr_disable();
  dos_replace* file = dos_replace_begin(path, kind);
  write(file, system);
  intr_restore(flags);
  sem_signal(file_sem);
  show_message(STYLE_NORMAL, MSG_HELP);
  return dos_replace_commit(file) == 0 ? 0 : -1;
}

void write_schedule(dos_replace* file, int16_t system) {
  const int16_t count = held_count(event_count[system]);
  dos_replace_write(file, &count, sizeof count);
  dos_replace_write(file, event_table[system], static_cast<int32_t>(sizeof(event) * (count + 1)));
}

void write_current(dos_replace* file, int16_t system) {
  const int16_t count = held_count(event_count[system]);
  dos_replace_write(file, &count, sizeof count);
  dos_replace_write(file, &event_table[system][0], sizeof(event));
}

void write_satellites(dos_replace* file, int16_t) {
  dos_replace_write(file, satdat, static_cast<int32_t>(SAT_TABLE_BYTES));
}

void write_configuration(dos_replace* file, int16_t) {
  const dat_record dat = dat_from_config();
  dos_replace_write(file, &dat, sizeof dat);
}

// The fields of downlink.dat. A short file sets only the fields it holds
// whole: one cut in the middle keeps its value rather than a mix of bytes.
struct dat_field {
  size_t offset;
  size_t size;
};
constexpr dat_field DAT_FIELDS[] = {
    {offsetof(dat_record, name), NAME_LENGTH},
    {offsetof(dat_record, name) + NAME_LENGTH, NAME_LENGTH},
    {offsetof(dat_record, shift_at), sizeof(int32_t)},
    {offsetof(dat_record, shift_kind), sizeof(int16_t)},
    {offsetof(dat_record, config), sizeof(sys_config)},
    {offsetof(dat_record, config) + sizeof(sys_config), sizeof(sys_config)},
    {offsetof(dat_record, dst_active), sizeof(int16_t)},
};
static_assert(DAT_FIELDS[6].offset + DAT_FIELDS[6].size == DAT_BYTES);

}  // namespace

const char* event_file_name(int16_t system) { return EVENT_FILES[system]; }

void read_events(int16_t system, dos_file* file) {
  intr_guard interrupts_off;
  int16_t count;
  if (dos_file_read(file, &count, sizeof count) == sizeof count) {
    count = held_count(count);
    event_count[system] = count;
    dos_file_read(file, event_table[system], static_cast<int32_t>(sizeof(event) * (count + 1)));
  }
  dos_close(file);
}

void read_sat_dat(dos_file* file) {
  intr_guard interrupts_off;
  std::memset(satdat, 0, SAT_TABLE_BYTES);
  dos_file_read(file, satdat, static_cast<int32_t>(SAT_TABLE_BYTES));
  dos_close(file);
}

void read_dat(dos_file* file) {
  intr_guard interrupts_off;
  char image[DAT_BYTES];
  const size_t held = static_cast<size_t>(dos_file_read(file, image, sizeof image));
  dos_close(file);
  dat_record dat = dat_from_config();
  char* into = reinterpret_cast<char*>(&dat);
  for (const dat_field& f : DAT_FIELDS) {
    if (f.offset + f.size <= held) std::memcpy(into + f.offset, image + f.offset, f.size);
  }
  config_from_dat(dat);
}

int16_t write_events(int16_t system) {
  return write_file(EVENT_FILES[system], replace_kind::whole, write_schedule, system);
}

int16_t write_currents(int16_t system) {
  return write_file(EVENT_FILES[system], replace_kind::keep_rest, write_current, system);
}

int16_t write_sat_dat() { return write_file(SAT_FILE, replace_kind::whole, write_satellites, 0); }

int16_t write_dat() { return write_file(DAT_FILE, replace_kind::whole, write_configuration, 0); }
