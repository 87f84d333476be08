// downlink.dat: its 34 bytes, the defaults, and what a damaged file gives.
#include "core/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "core/datafiles.h"
#include "core/palette.h"
#include "kernel_harness.h"
#include "support/test_support.h"
#include "ui/video.h"

namespace fs = std::filesystem;

namespace {

using test_support::bytes;
using test_support::on_machine;
using test_support::slurp;
using test_support::spill;

const bytes DEFAULT_FILE = {' ', 'S', 'Y', 'S', '1', ' ', ' ', 'S', 'Y', 'S', '2', ' ',
                            0,   0,   0,   0,   0,   0,   67,  0,   0,   7,   3,   0,
                            0,   67,  0,   0,   7,   3,   0,   0,   0,   0};

// Every field differs from its default; reserved bytes are set, System One's
// parity is 32 (SPACE), shift_at is negative.
const bytes SAMPLE_FILE = {'A', 'B', 'C', ' ', ' ',  ' ',  'N',  'o',
                           'r', 't', 'h', '2', 0xF0, 0xFF, 0xFF, 0xFF,  // shift_at -16
                           3,   0,                                      // shift_kind
                           'K', 1,   2,   14,  0,    2,    32,          // System One
                           'B', 9,   8,   5,   2,    1,    3,           // System Two
                           1,   0};

// Where each field of the file ends: name 1, name 2, shift_at, shift_kind,
// config 1, config 2, dst_active.
constexpr size_t FIELD_ENDS[] = {6, 12, 16, 18, 25, 32, 34};

// The values in memory are the sample's for fields 0..first_missing-1 and the
// defaults for the others.
void expect_fields(int first_missing) {
  bytes want = DEFAULT_FILE;
  const size_t taken = first_missing == 0 ? 0 : FIELD_ENDS[first_missing - 1];
  std::copy(SAMPLE_FILE.begin(), SAMPLE_FILE.begin() + static_cast<ptrdiff_t>(taken), want.begin());
  const dat_record dat = dat_from_config();
  const auto* got = reinterpret_cast<const unsigned char*>(&dat);
  EXPECT_EQ(bytes(got, got + DAT_BYTES), want);
  EXPECT_EQ(system_name[1][NAME_LENGTH], '\0');
  EXPECT_EQ(system_name[2][NAME_LENGTH], '\0');
}

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    config_reset();
    palette_reset();
    video_method = 1;
  }
  void TearDown() override { config_reset(); }

  // read_dat as the start-up calls it: the caller opens the file.
  static void read_file() {
    dos_file* f = dos_open_read(DAT_FILE);
    ASSERT_NE(f, nullptr);
    read_dat(f);
  }

  test_support::scratch_dir work{"config_test", test_support::scratch_dir::cd::enter};
  fs::path dir = work.path();
};

TEST_F(ConfigFile, FirstStartWritesTheDefaults) {
  on_machine([] { EXPECT_EQ(write_dat(), 0); });
  EXPECT_EQ(slurp(DAT_FILE), DEFAULT_FILE);
}

TEST_F(ConfigFile, ReadTakesEveryFieldAndWriteGivesItBack) {
  spill(DAT_FILE, SAMPLE_FILE);
  on_machine([] {
    read_file();
    expect_fields(7);
    EXPECT_STREQ(system_name[1], "ABC   ");
    EXPECT_EQ(system_config[1].parity_code, 32);
    EXPECT_EQ(shift_at, -16);
    fs::remove(DAT_FILE);
    EXPECT_EQ(write_dat(), 0);
  });
  EXPECT_EQ(slurp(DAT_FILE), SAMPLE_FILE);
}

// A short file: the fields it holds whole are read, every other field keeps
// its initial value, and a field cut in the middle is not taken in part.
TEST_F(ConfigFile, ShortFileKeepsTheFieldsItDoesNotHold) {
  struct {
    size_t length;
    int first_missing;
  } const cases[] = {{0, 0},  {5, 0},  {6, 1},  {11, 1}, {12, 2}, {15, 2}, {16, 3},
                     {17, 3}, {18, 4}, {24, 4}, {25, 5}, {31, 5}, {32, 6}, {33, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    config_reset();
    spill(DAT_FILE, bytes(SAMPLE_FILE.begin(), SAMPLE_FILE.begin() + c.length));
    static int first_missing;
    first_missing = c.first_missing;
    on_machine([] {
      read_file();
      expect_fields(first_missing);
    });
  }
}

TEST_F(ConfigFile, LongerFileUsesTheFirst34Bytes) {
  bytes longer = SAMPLE_FILE;
  longer.insert(longer.end(), 20, 0x77);
  spill(DAT_FILE, longer);
  on_machine([] {
    read_file();
    expect_fields(7);
  });
}

}  // namespace
