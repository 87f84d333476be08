// What the benchmarks that run a program on a pseudo-terminal share: reading
// what the program sent to its terminal, and its processor time.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace bench {
// Reads what the terminal was sent, waiting up to timeout_ms for the first
// byte and then taking whatever follows at once.
inline std::string read_output(int master, int timeout_ms) {
  std::string out;
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return out;
  char buf[65536];
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (poll(&p, 1, 0) <= 0) break;
  }
  return out;
}

// Processor time of a process so far (user and system), from /proc.
inline double cpu_seconds(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');  // fields after the command name
  unsigned long utime = 0, stime = 0;
  if (p) std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
}  // namespace bench
