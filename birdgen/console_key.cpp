#include "birdgen/console_key.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

termios saved_mode;

void restore_mode() { tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_mode); }

// A signal from outside (hang-up, kill) must not leave the terminal raw.
void on_signal(int sig) {
  restore_mode();
  signal(sig, SIG_DFL);
  raise(sig);
}

int read_byte() {
  unsigned char c;
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

}  // namespace

int read_one_key() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return read_byte();
  for (int sig : {SIGHUP, SIGTERM, SIGQUIT}) signal(sig, on_signal);
  // Raw: no echo, no line editing, and Ctrl-C is a key like any other (it
  // answers "no").
  termios raw = saved_mode;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const int key = read_byte();
  // TCSAFLUSH drops what else the key sent (an escape sequence), so that it
  // does not reach the shell.
  restore_mode();
  return key;
}
