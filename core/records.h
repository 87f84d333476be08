// The records that are the same bytes in memory and in the data files: the
// schedule event of event1.dat and event2.dat, and the satellite table that is
// the whole of sat.dat. birdgen builds its table from this header alone, so it
// depends on nothing but the standard library.
//
// All numbers are little-endian, records packed with no gaps; files are read
// and written as whole records of bytes.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "records are moved to and from the files as raw bytes");

// flags bit of a weekly event: skip its next occurrence once.
inline constexpr int16_t EV_BYPASS = 8;

#pragma pack(push, 1)

// One scheduled tuning of one receiving system. date != 0: a one-time event at
// that calendar time (seconds from 1970-01-01 00:00:00 to the local wall-clock
// moment, plus 18000); date == 0: a weekly event on day at tod.
struct event {
  int32_t date;
  int32_t tod;    // seconds after midnight; 0 for a one-time event
  int16_t day;    // 0 Sunday .. 6 Saturday; 7 on a new one-time event
  int16_t sat;    // 1..40, index into satdat
  int16_t chan;   // 1..channels of the satellite
  int16_t resv1;  // moved with the record, never read or set
  int16_t resv2;  // likewise
  int16_t flags;  // EV_BYPASS
  char split;     // 'U', 'F' or 'L'
  int16_t rcvr;   // at an odd offset: only reached through the packed record
  char band;      // 'C' or 'K'
  char freq[8];   // text, at most 7 characters and a NUL
  char ifbw;      // 'W' or 'N'
  char vpol;      // 'N' or 'I'
  char apol;      // 'H' or 'V'
  char afil;      // 'W', 'M' or 'N'
  int16_t asub;   // audio subcarrier in kHz
};

// The tuning of one split of a transponder. Its letters lie in another order
// than in event: copies go field by field.
struct xpdr {
  char freq[8];
  uint8_t apol;
  uint8_t vpol;
  uint8_t ifbw;
  uint8_t afil;
  int16_t asub;
};

inline constexpr int16_t SPLITS = 3;  // 'U', 'F', 'L'

struct channel {
  uint8_t band;
  xpdr split[SPLITS];  // indexed by split_index
};

inline constexpr int16_t TRANSPONDER_SLOTS = 33;  // [0] unused, 1..32

struct sat_list {
  char name[12];     // text and a NUL
  int16_t channels;  // transponders in use
  channel transponder[TRANSPONDER_SLOTS];
};

#pragma pack(pop)

static_assert(sizeof(event) == 38);
static_assert(offsetof(event, date) == 0);
static_assert(offsetof(event, tod) == 4);
static_assert(offsetof(event, day) == 8);
static_assert(offsetof(event, sat) == 10);
static_assert(offsetof(event, chan) == 12);
static_assert(offsetof(event, resv1) == 14);
static_assert(offsetof(event, resv2) == 16);
static_assert(offsetof(event, flags) == 18);
static_assert(offsetof(event, split) == 20);
static_assert(offsetof(event, rcvr) == 21);
static_assert(offsetof(event, band) == 23);
static_assert(offsetof(event, freq) == 24);
static_assert(offsetof(event, ifbw) == 32);
static_assert(offsetof(event, vpol) == 33);
static_assert(offsetof(event, apol) == 34);
static_assert(offsetof(event, afil) == 35);
static_assert(offsetof(event, asub) == 36);

static_assert(sizeof(xpdr) == 14);
static_assert(offsetof(xpdr, freq) == 0);
static_assert(offsetof(xpdr, apol) == 8);
static_assert(offsetof(xpdr, vpol) == 9);
static_assert(offsetof(xpdr, ifbw) == 10);
static_assert(offsetof(xpdr, afil) == 11);
static_assert(offsetof(xpdr, asub) == 12);

static_assert(sizeof(channel) == 43);
static_assert(offsetof(channel, band) == 0);
static_assert(offsetof(channel, split) == 1);

static_assert(sizeof(sat_list) == 1433);
static_assert(offsetof(sat_list, name) == 0);
static_assert(offsetof(sat_list, channels) == 12);
static_assert(offsetof(sat_list, transponder) == 14);

// The satellite table: [0] holds no satellite, satellites 1..40. It is the
// whole of sat.dat, without a header.
inline constexpr int16_t SAT_SLOTS = 41;
using sat_table = sat_list[SAT_SLOTS];
inline constexpr size_t SAT_TABLE_BYTES = 58753;
static_assert(sizeof(sat_table) == SAT_TABLE_BYTES);

// The element of channel.split for a split letter. The editors take 'C' and an
// empty letter for 'F'; so does every letter that is not 'U' or 'L'.
constexpr int16_t split_index(char letter) {
  switch (letter) {
    case 'U':
      return 0;
    case 'L':
      return 2;
    default:
      return 1;
  }
}

// A text field of a record (a name or a frequency) as a terminated string.
// The records keep the file's bytes as they are, so a field may hold no NUL:
// its text then ends at the field's end. Everything that shows or compares a
// field's text goes through here rather than reading the field as a C string.
template <size_t N>
struct field_string {
  char text[N + 1];
};

template <size_t N>
constexpr size_t field_length(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return n;
}

template <size_t N>
constexpr field_string<N> field_text(const char (&field)[N]) {
  field_string<N> s{};
  const size_t n = field_length(field);
  for (size_t i = 0; i < n; ++i) s.text[i] = field[i];
  return s;
}

// Stores text in a field: at most N - 1 characters, then NULs to the end, so
// that the field is always terminated and its unused bytes are 0.
template <size_t N>
constexpr void field_store(char (&field)[N], const char* text) {
  size_t i = 0;
  for (; i + 1 < N && text[i] != '\0'; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = '\0';
}
