// Small things many tests need: whole files as bytes, a run of a function as
// process 1 of a fresh machine, and the controller's time zone.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/proc.h"
#include "kernel_harness.h"
#include "platform/rtc.h"

namespace test_support {

using bytes = std::vector<unsigned char>;

inline bytes slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

inline void spill(const std::filesystem::path& p, const bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::function<void()> machine_body;

// Runs f as process 1 of a fresh machine, which ends when f returns.
inline void on_machine(std::function<void()> f) {
  machine_body = std::move(f);
  const int status = harness::run_kernel([] {
    machine_body();
    proc_kill(1);
  });
  EXPECT_EQ(status, 0);
}

// Local wall-clock seconds of "YYYY-MM-DD HH:MM:SS", as the machine's
// virtual clock takes its start.
inline int64_t moment(const char* text) {
  int64_t wall = -1;
  EXPECT_TRUE(rtc_parse_moment(text, &wall)) << text;
  return wall;
}

// A directory of its own for a test, removed with everything in it at the
// end; entered for the test's lifetime when asked (the programs use the
// working directory), the old one entered again at the end.
class scratch_dir {
 public:
  enum class cd : bool { stay, enter };
  explicit scratch_dir(const std::string& prefix, cd how = cd::stay) {
    std::string tmpl = "/tmp/" + prefix + ".XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a directory for " << prefix;
      return;
    }
    path_ = tmpl;
    if (how == cd::enter) {
      old_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~scratch_dir() {
    std::error_code ignored;
    if (!old_.empty()) std::filesystem::current_path(old_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, old_;
};

// The controller's zone (EST5) while it lives, the host's again after.
class est5_zone {
 public:
  est5_zone() {
    const char* tz = std::getenv("TZ");
    had_ = tz != nullptr;
    if (had_) saved_ = tz;
    setenv("TZ", "EST5", 1);
    tzset();
  }
  ~est5_zone() {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  est5_zone(const est5_zone&) = delete;
  est5_zone& operator=(const est5_zone&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

}  // namespace test_support
