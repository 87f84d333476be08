// The controller as a user runs it, on a pseudo-terminal with the real timer:
// how soon a due event is on the screen, and what the status screen costs
// while it idles (processor time, bytes sent to the terminal).
//   build/bench/bench_controller [idle seconds, default 60]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/records.h"
#include "pty_reader.h"

namespace {
using bench::cpu_seconds;
using bench::read_output;

double now(clockid_t clock = CLOCK_REALTIME) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// event1.dat with one one-time event at 1989-07-04 12:00:00 whose frequency
// text appears nowhere else on the screen (and shares no digit with the
// "0000" it replaces, so the changed cells go out in one run).
void write_event_file(const std::string& path) {
  event current{};
  current.chan = 1;
  current.split = 'F';
  current.rcvr = 1;
  current.band = 'C';
  std::strcpy(current.freq, "0000");
  current.ifbw = 'W';
  current.vpol = 'N';
  current.apol = 'V';
  current.afil = 'W';
  event e = current;
  tm t{};
  t.tm_year = 89;
  t.tm_mon = 6;
  t.tm_mday = 4;
  t.tm_hour = 12;
  e.date = static_cast<int32_t>(timegm(&t) + 18000);
  e.day = 7;
  e.sat = 1;
  e.chan = 7;
  std::strcpy(e.freq, "4321");
  int16_t n = 1;
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(&n), 2);
  f.write(reinterpret_cast<const char*>(&current), sizeof current);
  f.write(reinterpret_cast<const char*>(&e), sizeof e);
}
}  // namespace

int main(int argc, char** argv) {
  double idle_seconds = argc > 1 ? std::atof(argv[1]) : 60;
  std::filesystem::path bin =
      std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
  char tmpl[] = "/tmp/downlink-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string make_sat =
      "cd " + dir + " && printf y | " + (bin / "birdgen").string() + " >/dev/null";
  if (std::system(make_sat.c_str()) != 0) return 1;
  write_event_file(dir + "/event1.dat");

  // Start early in a second: the program clock's seconds turn with the host's.
  while (now() - std::floor(now()) > 0.3) usleep(10000);
  double started = now();
  double due = std::floor(started) + 5;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(1);
    setenv("TERM", "xterm-256color", 1);
    setenv("DOWNLINK_CLOCK", "1989-07-04 11:59:55", 1);
    execl((bin / "downlink").c_str(), "downlink", static_cast<char*>(nullptr));
    _exit(127);
  }

  size_t first_screen = 0;
  double seen = 0;
  std::string tail;
  while (now() < due + 5 && seen == 0) {
    std::string out = read_output(master, 100);
    first_screen += out.size();
    tail += out;
    if (tail.find("4321") != std::string::npos) seen = now();
    if (tail.size() > 64) tail.erase(0, tail.size() - 64);
  }
  if (seen == 0) {
    std::printf("the due event never reached the screen\n");
  } else {
    std::printf("due event on the screen %.0f ms after its moment (one clock pass is 879 ms)\n",
                (seen - due) * 1000);
  }

  // Past the saver's write after the event, then a quiet window.
  double settle = seen + 25;
  while (now() < settle) read_output(master, 200);
  double cpu0 = cpu_seconds(pid), t0 = now(CLOCK_MONOTONIC);
  size_t bytes = 0;
  while (now(CLOCK_MONOTONIC) - t0 < idle_seconds) bytes += read_output(master, 200).size();
  double wall = now(CLOCK_MONOTONIC) - t0, cpu = cpu_seconds(pid) - cpu0;
  std::printf("idle on the status screen for %.0f s: %.2f s processor = %.3f%% of one core\n", wall,
              cpu, 100 * cpu / wall);
  std::printf("terminal output while idle: %zu bytes = %.0f bytes per minute (first screen %zu)\n",
              bytes, bytes * 60 / wall, first_screen);

  if (write(master, "\x1bx", 2) != 2) kill(pid, SIGTERM);
  int status = 0;
  for (double end = now() + 5; now() < end;) {
    read_output(master, 100);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  std::printf("Alt-X: exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  close(master);
  std::filesystem::remove_all(dir);
  return 0;
}
