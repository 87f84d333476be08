// The configuration of the two receiving systems and the program clock's
// scheduled time change: the contents of downlink.dat.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/state.h"

#pragma pack(push, 1)

// One system's configuration, the same 7 bytes in memory and in the file. The
// serial-line codes are only stored and shown; nothing drives a line with them.
struct sys_config {
  uint8_t bands;           // 'C', 'K' or 'B' (both)
  uint8_t resv[2];         // carried through reads and writes, never changed
  uint8_t baud_code;       // 5 "300" .. 14 "9600"
  uint8_t data_bits_code;  // 0 "5" .. 3 "8"
  uint8_t stop_bits_code;  // 0 "1", 1 "1.5", 2 "2"
  uint8_t parity_code;     // 0 NONE, 1 ODD, 2 EVEN, 3 MARK, 32 SPACE
};

// downlink.dat as a whole: 34 bytes, no header, no padding.
struct dat_record {
  char name[SYSTEMS][6];  // no terminator in the file
  int32_t shift_at;
  int16_t shift_kind;
  sys_config config[SYSTEMS];
  int16_t dst_active;
};

#pragma pack(pop)

static_assert(sizeof(sys_config) == 7);
static_assert(offsetof(sys_config, bands) == 0);
static_assert(offsetof(sys_config, resv) == 1);
static_assert(offsetof(sys_config, baud_code) == 3);
static_assert(offsetof(sys_config, data_bits_code) == 4);
static_assert(offsetof(sys_config, stop_bits_code) == 5);
static_assert(offsetof(sys_config, parity_code) == 6);

inline constexpr size_t DAT_BYTES = 34;
static_assert(sizeof(dat_record) == DAT_BYTES);
static_assert(offsetof(dat_record, name) == 0);
static_assert(offsetof(dat_record, shift_at) == 12);
static_assert(offsetof(dat_record, shift_kind) == 16);
static_assert(offsetof(dat_record, config) == 18);
static_assert(offsetof(dat_record, dst_active) == 32);

inline constexpr int16_t NAME_LENGTH = 6;

// Scheduled time changes (shift_kind).
inline constexpr int16_t SHIFT_NONE = 0;
inline constexpr int16_t SHIFT_TO_DST = 1;
inline constexpr int16_t SHIFT_TO_STANDARD = 2;
inline constexpr int16_t SHIFT_EVENTS_LATER = 3;
inline constexpr int16_t SHIFT_EVENTS_EARLIER = 4;

inline constexpr sys_config DEFAULT_CONFIG = {'C', {0, 0}, 7, 3, 0, 0};

// Per system (index 1 or 2; 0 unused). Read from downlink.dat at start-up and
// changed only by the setup screens of the keyboard process.
// system_name: the six characters of the label and a terminator.
extern char system_name[SYSTEMS + 1][NAME_LENGTH + 1];
extern sys_config system_config[SYSTEMS + 1];

// The scheduled time change (set by the time functions, carried out and
// cleared by the clock task) and the daylight-saving flag of the program clock.
extern int32_t shift_at;
extern int16_t shift_kind;
extern int16_t dst_active;

// Back to the defaults, the values before downlink.dat is read: a new run.
void config_reset();

// The file image of the values in memory, and the values of a file image.
dat_record dat_from_config();
void config_from_dat(const dat_record& dat);
