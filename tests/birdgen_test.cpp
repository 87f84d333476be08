// The generator, run as the operator runs it: in a working directory, with
// its answer on standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::bytes;
using test_support::slurp;
using test_support::spill;

constexpr const char* QUESTION = "\nOK to overwrite existing satellite data file ?? (Y/N)";

// The program sits beside the test binary's folder (build/birdgen and
// build/tests/unit_tests) unless the build names it.
fs::path birdgen_path() {
#ifdef BIRDGEN_PATH
  return BIRDGEN_PATH;
#else
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "birdgen";
#endif
}

struct run_result {
  // The exit code, or -1 when a pipe could not be made or the program did not exit normally.
  int status;
  std::string out;
};

// Runs birdgen in dir with input on standard input (a pipe, so no terminal).
run_result run_birdgen(const fs::path& dir, const std::string& input) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {-1, ""};
  const std::string program = birdgen_path();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(in[0]);
    // The child must drop its copy of the writing end, or its own standard input would never reach
    // end of file.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    // 126 reports a failed chdir and 127 a failed exec. _exit leaves without flushing buffers or
    // running exit handlers inherited from the test process.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), "birdgen", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  // With this end still open here, the read loop below would never see end of file.
  close(out[1]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) input.size();
  // Closing ends the program's input, so an empty answer reaches it as no key at all.
  close(in[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // The output is read to its end first; waiting earlier could hang with the child blocked on a
  // full pipe.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

void put(bytes& b, size_t at, const std::string& s) {
  std::copy(s.begin(), s.end(), b.begin() + static_cast<ptrdiff_t>(at));
}

// The fresh table, built from the file's own offsets rather than the records.
bytes fresh_table() {
  // 58753 is 41 slots of 1433 bytes: slot 0 holds the mark and slots 1 to 40 the satellites.
  bytes b(58753, 0);
  put(b, 0, "INITIALIZED");
  for (size_t s = 1; s <= 40; ++s) {
    const size_t sat = 1433 * s;
    put(b, sat, "   BLANK   ");
    b[sat + 12] = 24;
    for (size_t t = 1; t <= 32; ++t) {
      // A satellite slot is 14 bytes and 33 transponder slots of 43, 1433 in all; transponder 0
      // stays zero.
      const size_t tr = sat + 14 + 43 * t;
      b[tr] = 'C';
      for (size_t k = 0; k < 3; ++k) {
        const size_t x = tr + 1 + 14 * k;
        put(b, x, "0000");
        put(b, x + 8, "HNWW");
        // Low byte first: 6200 is 0x1838, stored as 56 and 24.
        b[x + 12] = 6200 & 0xff;
        b[x + 13] = 6200 >> 8;
      }
    }
  }
  return b;
}

class Birdgen : public ::testing::Test {
 protected:
  // Stops the test when the program is missing, which would otherwise show up as exit status 127.
  void SetUp() override { ASSERT_TRUE(fs::exists(birdgen_path())) << birdgen_path(); }

  // directory_iterator gives no fixed order, which does not matter for the lists of at most one
  // name compared here.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }

  // The order matters: dir is initialised from work, and sat from dir.
  test_support::scratch_dir work{"birdgen_test"};
  fs::path dir = work.path();
  fs::path sat = dir / "sat.dat";
};

TEST_F(Birdgen, YesInAnEmptyDirectoryWritesTheFreshTable) {
  for (const char* answer : {"y", "Y"}) {
    // Makes the second answer start in an empty directory too.
    fs::remove(sat);
    const run_result r = run_birdgen(dir, answer);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QUESTION);
    const bytes got = slurp(sat);
    ASSERT_EQ(got.size(), 58753u);
    EXPECT_TRUE(got == fresh_table());
    EXPECT_EQ(entries(), std::vector<std::string>{"sat.dat"});
  }
}

TEST_F(Birdgen, FileHasTheExampleBytes) {
  run_birdgen(dir, "y");
  const bytes got = slurp(sat);
  ASSERT_EQ(got.size(), 58753u);
  EXPECT_EQ(bytes(got.begin(), got.begin() + 12),
            bytes({'I', 'N', 'I', 'T', 'I', 'A', 'L', 'I', 'Z', 'E', 'D', 0}));
  EXPECT_EQ(bytes(got.begin() + 1433, got.begin() + 1433 + 14),
            bytes({' ', ' ', ' ', 'B', 'L', 'A', 'N', 'K', ' ', ' ', ' ', 0, 24, 0}));
  const bytes first_transponder = {67, 48, 48, 48, 48, 0, 0, 0, 0, 72, 78, 87, 87, 56, 24};
  // 1433 + 14 + 43 is offset 1490, transponder 1 of satellite 1.
  const auto at = got.begin() + 1433 + 14 + 43;
  EXPECT_EQ(bytes(at, at + 15), first_transponder);
  EXPECT_EQ(bytes(got.end() - 2, got.end()), bytes({56, 24}));
}

TEST_F(Birdgen, AnythingButYesWritesNothing) {
  // n, other letters, Enter, Esc (the start of an extended key), no key at all.
  for (const char* answer : {"n", "N", "x", "\r", "\x1b[A", ""}) {
    const run_result none = run_birdgen(dir, answer);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, QUESTION);
    EXPECT_TRUE(entries().empty()) << answer;
  }
  bytes old(1000);
  // A varied pattern of 1000 bytes, shorter than a table, makes an unwanted write visible.
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<unsigned char>(i * 13);
  spill(sat, old);
  for (const char* answer : {"n", "q", "\x1b", ""}) {
    EXPECT_EQ(run_birdgen(dir, answer).out, QUESTION);
    EXPECT_EQ(slurp(sat), old) << answer;
    EXPECT_EQ(entries(), std::vector<std::string>{"sat.dat"});
  }
}

TEST_F(Birdgen, OnlyTheFirstKeyAnswers) {
  EXPECT_EQ(run_birdgen(dir, "ny").out, QUESTION);
  EXPECT_FALSE(fs::exists(sat));
}

TEST_F(Birdgen, YesReplacesAnExistingTable) {
  // 0xEE occurs nowhere in the fresh table, so a byte left over would show.
  spill(sat, bytes(58753, 0xEE));
  chmod(sat.c_str(), 0640);
  const run_result r = run_birdgen(dir, "y");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, QUESTION);
  EXPECT_TRUE(slurp(sat) == fresh_table());
  EXPECT_EQ(fs::status(sat).permissions(), fs::perms(0640));
  EXPECT_EQ(entries(), std::vector<std::string>{"sat.dat"});
}

// A sat.dat that cannot be opened for writing: no question, one key read, and
// nothing written even on a yes.
TEST_F(Birdgen, CannotOpenAsksNothingAndWritesNothing) {
  // A directory in its place cannot be opened for writing.
  fs::create_directory(sat);
  run_result r = run_birdgen(dir, "y");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_directory(sat));
  EXPECT_TRUE(fs::is_empty(sat));
  EXPECT_EQ(entries(), std::vector<std::string>{"sat.dat"});

  // A link to a place that does not exist.
  fs::remove(sat);
  // The target's parent directory is missing, so opening through the link cannot create the file.
  fs::create_symlink(dir / "missing" / "sat.dat", sat);
  r = run_birdgen(dir, "y");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(entries(), std::vector<std::string>{"sat.dat"});
}

}  // namespace
