// Files opened for reading and files replaced whole.
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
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

// Byte i is seed + 7 * i modulo 256, so pattern(3, 1) is 1, 8, 15. Neighbouring bytes differ,
// which exposes shifted data, and two seeds less than 256 apart differ at every position, which
// exposes old bytes mixed with new.
bytes pattern(size_t n, unsigned seed) {
  bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(seed + i * 7);
  return b;
}

class DosFile : public ::testing::Test {
 protected:
  // Everything in the directory but the file itself: temporaries left over.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != file.filename()) names.push_back(e.path().filename());
    return names;
  }

  // Only the commit's result is returned: it must also report an earlier failure of the begin or
  // the write. A null handle from a failed begin is passed on as it is, so write and commit have
  // to accept one.
  int replace(replace_kind kind, const bytes& b) {
    dos_replace* r = dos_replace_begin(file.c_str(), kind);
    dos_replace_write(r, b.data(), static_cast<int32_t>(b.size()));
    return dos_replace_commit(r);
  }

  // The order of these members matters: each initializer uses the one before it.
  test_support::scratch_dir work{"dos_file_test"};
  fs::path dir = work.path();
  fs::path file = dir / "event1.dat";
};

TEST_F(DosFile, ReadsAsFarAsTheFileGoes) {
  EXPECT_EQ(dos_open_read(file.c_str()), nullptr);
  spill(file, pattern(100, 1));
  dos_file* f = dos_open_read(file.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_file_length(f), 100);
  // The buffer is longer than the file, so the second read can ask for 90 bytes where only 40
  // remain and must report the shorter count. A read at the end gives 0.
  bytes got(150, 0);
  EXPECT_EQ(dos_file_read(f, got.data(), 60), 60);
  EXPECT_EQ(dos_file_read(f, got.data() + 60, 90), 40);
  EXPECT_EQ(dos_file_read(f, got.data(), 10), 0);
  EXPECT_EQ(dos_close(f), 0);
  got.resize(100);
  EXPECT_EQ(got, pattern(100, 1));
}

TEST_F(DosFile, WholeReplacementHoldsOnlyWhatWasWritten) {
  EXPECT_EQ(replace(replace_kind::whole, pattern(300, 2)), 0);
  EXPECT_EQ(slurp(file), pattern(300, 2));
  // The shorter content follows the longer, so any tail of the 300 old bytes would show.
  EXPECT_EQ(replace(replace_kind::whole, pattern(40, 3)), 0);
  EXPECT_EQ(slurp(file), pattern(40, 3));
  EXPECT_TRUE(others().empty());
}

TEST_F(DosFile, WritesFollowOneAnother) {
  dos_replace* r = dos_replace_begin(file.c_str(), replace_kind::whole);
  const bytes a = pattern(2, 4), b = pattern(38, 5);
  EXPECT_EQ(dos_replace_write(r, a.data(), 2), 0);
  EXPECT_EQ(dos_replace_write(r, b.data(), 38), 0);
  EXPECT_EQ(dos_replace_commit(r), 0);
  bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_EQ(slurp(file), both);
}

// With 230 old bytes and 40 written, the last 190 stay; with 10 old and 40 written, the file grows
// to 40.
TEST_F(DosFile, KeepRestChangesOnlyTheBytesWritten) {
  struct {
    size_t old_size;
    size_t written;
  } const cases[] = {{230, 40}, {40, 40}, {10, 40}, {0, 40}, {20000, 40}};
  for (const auto& c : cases) {
    const bytes old = pattern(c.old_size, 6);
    spill(file, old);
    const bytes head = pattern(c.written, 100);
    EXPECT_EQ(replace(replace_kind::keep_rest, head), 0);
    bytes want = old;
    if (want.size() < head.size()) want.resize(head.size());
    std::copy(head.begin(), head.end(), want.begin());
    EXPECT_EQ(slurp(file), want) << c.old_size;
  }
  EXPECT_TRUE(others().empty());
}

// With no old file there is nothing to keep, so the begin itself fails, and the attempt creates
// neither the file nor a temporary.
TEST_F(DosFile, KeepRestNeedsTheOldFile) {
  EXPECT_EQ(dos_replace_begin(file.c_str(), replace_kind::keep_rest), nullptr);
  EXPECT_NE(replace(replace_kind::keep_rest, pattern(40, 7)), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(others().empty());
}

TEST_F(DosFile, ReplacementKeepsPermissionsAndLinks) {
  spill(file, pattern(10, 8));
  chmod(file.c_str(), 0640);
  EXPECT_EQ(replace(replace_kind::whole, pattern(20, 9)), 0);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));

  // A data file kept elsewhere behind a link is replaced there; the link stays.
  const fs::path real = dir / "real.dat";
  fs::rename(file, real);
  fs::create_symlink(real, file);
  // Renaming a new file onto the link's own name would turn the link into a plain file and leave
  // the old 20 bytes in real.dat.
  EXPECT_EQ(replace(replace_kind::whole, pattern(30, 10)), 0);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(slurp(real), pattern(30, 10));
}

TEST_F(DosFile, NoReplacementOfWhatIsNotAFile) {
  fs::create_directory(file);
  EXPECT_NE(replace(replace_kind::whole, pattern(10, 11)), 0);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(others().empty());
}

// Runs body in a child process and returns how it ended.
template <typename F>
int in_child(F body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    // _exit ends the child here without exit handlers or the fixture's destructors, which belong
    // to the parent.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// SIGKILL cannot be caught, so the child gets no chance to tidy up. The old content can survive
// only if nothing touches the file before the commit; a temporary may remain and is not checked
// for.
TEST_F(DosFile, KilledWhileWritingLeavesTheOldFileWhole) {
  const bytes old = pattern(5000, 12);
  for (replace_kind kind : {replace_kind::whole, replace_kind::keep_rest}) {
    spill(file, old);
    const int status = in_child([&] {
      dos_replace* r = dos_replace_begin(file.c_str(), kind);
      const bytes half = pattern(2500, 13);
      dos_replace_write(r, half.data(), static_cast<int32_t>(half.size()));
      raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(slurp(file), old);
  }
}

// A full disk or a file-size limit: the write fails, the commit reports it
// and the old file stays as it was, with no temporary left behind.
TEST_F(DosFile, FailedWriteLeavesTheOldFileWhole) {
  const bytes old = pattern(3000, 14);
  spill(file, old);
  const int status = in_child([&] {
    // By default SIGXFSZ would kill the child at the limit; when it is ignored, the write returns
    // an error instead.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {1000, 1000};
    // The limit is set in the child because it holds for the whole process, and a lowered hard
    // limit cannot normally be raised again.
    setrlimit(RLIMIT_FSIZE, &limit);
    dos_replace* r = dos_replace_begin(file.c_str(), replace_kind::whole);
    const bytes big = pattern(4000, 15);
    const int wrote = dos_replace_write(r, big.data(), static_cast<int32_t>(big.size()));
    // A single byte after the failure must fail too: the error sticks, so a file with a gap can
    // never be committed.
    const int later = dos_replace_write(r, big.data(), 1);
    const int committed = dos_replace_commit(r);
    // Expectations that fail in the child would be lost with its memory, so the verdict travels in
    // the exit status. 42 cannot be confused with the 0 of a body that simply returns.
    _exit(wrote != 0 && later != 0 && committed != 0 ? 42 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(slurp(file), old);
  EXPECT_TRUE(others().empty());
}

}  // namespace
