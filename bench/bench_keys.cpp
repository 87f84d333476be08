// The keyboard and the terminal, measured on a pseudo-terminal with the real
// timer: the processor time of a process polling key_waiting as the keyboard
// loop does, the bytes a one-cell change sends, and how long a key takes to
// reach the program and its echo the terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/clock.h"
#include "kernel/kernel.h"
#include "kernel/proc.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "pty_reader.h"
#include "ui/keyboard.h"
#include "ui/video.h"

namespace {
using bench::cpu_seconds;
using bench::read_output;

constexpr int IDLE_SECONDS = 20;
constexpr int KEYS = 200;
int stamp_fd = -1;

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void fill_screen() {
  for (int16_t row = 1; row <= 25; ++row) {
    char text[81];
    for (int i = 0; i < 80; ++i) text[i] = static_cast<char>('A' + (row + i) % 26);
    text[80] = 0;
    put_text(text, {row, 1, static_cast<uint8_t>(row % 2 ? 7 : 14),
                    static_cast<uint8_t>(row % 3 ? 0 : 1)});
  }
}

// The keyboard loop of the controller, idling: poll, nothing there, poll.
void idle_main() {
  video_method = 1;
  fill_screen();
  cursor_to(12, 40);
  for (;;)
    if (key_waiting()) read_key();
}

// Each key read is stamped and echoed into the top left cell, alternating
// between two attributes so that every echo changes the colours as well.
void echo_main() {
  video_method = 1;
  fill_screen();
  cursor_to(20, 1);
  for (int n = 0;; ++n) {
    while (!key_waiting()) {
    }
    uint8_t c = read_key();
    {
      service_guard in_service;
      int64_t t = now_ns();
      (void)!write(stamp_fd, &t, sizeof t);
    }
    char text[2] = {static_cast<char>(c), 0};
    put_text(text, {1, 1, static_cast<uint8_t>(n % 2 ? 140 : 10), 0});
  }
}

proc_entry_fn child_entry;
void boot() { kernel_start(child_entry); }

pid_t start_child(proc_entry_fn entry, int* master) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    child_entry = entry;
    machine_config cfg;
    cfg.ticks = tick_source::real;
    cfg.display = display_kind::terminal;
    _exit(machine_main(cfg, boot));
  }
  return pid;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

void bench_idle() {
  int master;
  pid_t pid = start_child(idle_main, &master);
  size_t first = 0;
  while (true) {
    std::string out = read_output(master, 500);
    if (out.empty()) break;
    first += out.size();
  }
  // The first screen is out and the loop idles: measure a quiet window.
  double cpu0 = cpu_seconds(pid);
  int64_t t0 = now_ns();
  size_t later = 0;
  while (now_ns() - t0 < IDLE_SECONDS * 1000000000LL) later += read_output(master, 200).size();
  double cpu = cpu_seconds(pid) - cpu0;
  double wall = static_cast<double>(now_ns() - t0) / 1e9;
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  close(master);
  std::printf("idle key_waiting loop: %.2f s processor in %.1f s = %.3f%% of one core\n", cpu, wall,
              100.0 * cpu / wall);
  std::printf("idle terminal output: first screen %zu bytes, then %zu bytes in %.0f s\n", first,
              later, wall);
}

void bench_echo() {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return;
  stamp_fd = pipe_fds[1];
  int master;
  pid_t pid = start_child(echo_main, &master);
  close(pipe_fds[1]);
  // The first screen, then quiet.
  while (!read_output(master, 300).empty()) {
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> gap_us(0, 55000);  // any phase of the tick
  const char keys[] = "uvwxyz";  // no byte of these appears in our escape sequences
  std::vector<double> to_program, to_screen;
  std::vector<size_t> echo_bytes;
  for (int n = 0; n < KEYS; ++n) {
    usleep(static_cast<useconds_t>(gap_us(rng)));
    char k = keys[n % 6];
    int64_t sent = now_ns();
    if (write(master, &k, 1) != 1) break;
    std::string out;
    int64_t echoed = 0;
    while (out.find(k) == std::string::npos) {
      std::string more = read_output(master, 2000);
      if (more.empty()) break;
      out += more;
      echoed = now_ns();
    }
    if (out.find(k) == std::string::npos) {
      std::printf("echo: key %d never came back\n", n);
      break;
    }
    // The rest of the same frame: the cursor going back to row 20 ends it.
    while (out.find("\x1b[20H", out.find(k)) == std::string::npos) {
      std::string more = read_output(master, 200);
      if (more.empty()) break;
      out += more;
    }
    out.resize(std::min(out.size(), out.find("\x1b[20H", out.find(k)) + 5));
    int64_t got;
    if (read(pipe_fds[0], &got, sizeof got) != sizeof got) break;
    to_program.push_back(static_cast<double>(got - sent) / 1e6);
    to_screen.push_back(static_cast<double>(echoed - sent) / 1e6);
    echo_bytes.push_back(out.size());
  }
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  close(master);
  close(pipe_fds[0]);
  if (to_program.empty()) {
    std::printf("echo: no key came back\n");
    return;
  }
  std::printf(
      "key to program (read_key returned), %zu keys: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
      to_program.size(), percentile(to_program, 0.5), percentile(to_program, 0.99),
      *std::max_element(to_program.begin(), to_program.end()));
  std::printf(
      "key to drawn echo on the terminal, %zu keys: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
      to_screen.size(), percentile(to_screen, 0.5), percentile(to_screen, 0.99),
      *std::max_element(to_screen.begin(), to_screen.end()));
  std::printf("one-cell change (new character and colours, cursor elsewhere): %zu to %zu bytes\n",
              *std::min_element(echo_bytes.begin(), echo_bytes.end()),
              *std::max_element(echo_bytes.begin(), echo_bytes.end()));
}
}  // namespace

int main() {
  bench_echo();
  bench_idle();
  return 0;
}
