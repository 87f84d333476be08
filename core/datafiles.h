// Reading and writing the data files: the event files of both systems, the
// satellite table sat.dat and the configuration downlink.dat.
#pragma once
#include <cstdint>

#include "platform/dos_file.h"

inline constexpr const char* SAT_FILE = "sat.dat";
inline constexpr const char* DAT_FILE = "downlink.dat";
inline constexpr const char* HELP_FILE = "ctrl.hlp";
// event1.dat for System One, event2.dat for System Two.
const char* event_file_name(int16_t system);

// The readers run at start-up, before any other process exists. The caller
// opens the file (dos_open_read) and so knows whether it exists; the reader
// reads it with interrupts disabled and closes it. A short file is read as far
// as it goes and the rest keeps its previous contents.

// The count word, then records 0..count into the system's table. A count
// above MAX_EVENTS is read as MAX_EVENTS events, one below 0 as none; the
// records after those are not read.
void read_events(int16_t system, dos_file* file);
// The first SAT_TABLE_BYTES of the file into satdat, which is zero-filled
// first: a short file leaves zeros.
void read_sat_dat(dos_file* file);
// The fields of downlink.dat in file order. A field that the file does not
// hold whole keeps its value.
void read_dat(dos_file* file);

// The writers show "Working . . . ." while they run, take file_sem and write
// with interrupts disabled. Each replaces its file whole on disk, so a failed
// write leaves the old file as it was. 0 on success, nonzero on failure.

// The count word and records 0..count.
int16_t write_events(int16_t system);
// The count word and record 0 over the start of the existing event file;
// every later byte of the file stays as it is on disk.
int16_t write_currents(int16_t system);
int16_t write_sat_dat();
int16_t write_dat();
