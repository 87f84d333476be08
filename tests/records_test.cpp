// The records shared by the data files and the satellite table.
#include "core/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SplitIndex, MapsEverySplitLetter) {
  struct {
    char letter;
    int16_t index;
  } const cases[] = {{'U', 0}, {'F', 1}, {'C', 1}, {'\0', 1}, {' ', 1}, {'L', 2}};
  for (const auto& c : cases) EXPECT_EQ(split_index(c.letter), c.index) << int(c.letter);
}

// The tuning of split k of transponder t of satellite s lies at byte
// 1433 s + 14 + 43 t + 1 + 14 k of sat.dat.
TEST(SatTable, TuningLiesWhereTheFileHasIt) {
  static sat_table table;
  const char* base = reinterpret_cast<const char*>(&table);
  struct {
    int s, t, k;
  } const cases[] = {{0, 0, 0}, {1, 1, 0}, {1, 1, 2}, {17, 5, 1}, {40, 32, 2}};
  for (const auto& c : cases) {
    const char* at = reinterpret_cast<const char*>(&table[c.s].transponder[c.t].split[c.k]);
    EXPECT_EQ(at - base, 1433 * c.s + 14 + 43 * c.t + 1 + 14 * c.k) << c.s << " " << c.t;
  }
  // The last split of the last transponder of the last satellite ends the file.
  const char* end = reinterpret_cast<const char*>(&table[40].transponder[32].split[2].asub + 1);
  EXPECT_EQ(end - base, static_cast<ptrdiff_t>(SAT_TABLE_BYTES));
}

TEST(FieldText, EndsAtTheTerminatorOrAtTheFieldEnd) {
  struct {
    const char bytes[8];
    const char* text;
  } const cases[] = {
      {{'0', '0', '0', '0', 0, 0, 0, 0}, "0000"},
      {{0, 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, ""},
      {{'3', '7', 0, '9', '9', 0, 0, 0}, "37"},                // bytes after the NUL carry nothing
      {{'1', '2', '3', '4', '5', '6', '7', '8'}, "12345678"},  // no NUL: the whole field
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(field_text(c.bytes).text, c.text);
    EXPECT_EQ(field_length(c.bytes), std::strlen(c.text));
  }
  // A name field read from a file without a terminator stops at its 12 bytes,
  // not in the channel count after it.
  sat_list sat{};
  std::memcpy(sat.name, "ABCDEFGHIJKL", 12);
  sat.channels = 0x4141;
  EXPECT_STREQ(field_text(sat.name).text, "ABCDEFGHIJKL");
}

TEST(FieldStore, TerminatesAndClearsTheRest) {
  struct {
    const char* text;
    const char bytes[8];
  } const cases[] = {
      {"0000", {'0', '0', '0', '0', 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"1234567", {'1', '2', '3', '4', '5', '6', '7', 0}},
      {"123456789", {'1', '2', '3', '4', '5', '6', '7', 0}},  // cut to 7 characters
  };
  for (const auto& c : cases) {
    char field[8];
    std::memset(field, 'z', sizeof field);
    field_store(field, c.text);
    EXPECT_EQ(std::memcmp(field, c.bytes, sizeof field), 0) << c.text;
  }
}

}  // namespace
