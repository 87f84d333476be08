/*
 * Drives the real terminal: curses supplies terminfo lookups and input decoding, while screen
 * output bypasses it and goes to /dev/tty through write_all. terminal_open saves the shell's
 * modes, sets its own and prepares enter_seq and leave_seq; terminal_close and the stop and
 * continue handlers reuse these. terminal_poll_input feeds decoded keys to the keyboard, and
 * terminal_scanout passes video memory to the screen writer and sends the result. The handlers for
 * resize and continue leave flags that the next scan-out picks up.
 */
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__linux__)
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#endif

#include "platform/cpu.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/screen_writer.h"
#include "platform/video.h"

namespace {
int tty_fd = -1;
SCREEN* term_screen = nullptr;
WINDOW* input_pad = nullptr;
FILE* tty_in = nullptr;
FILE* tty_out = nullptr;
termios shell_modes{};
termios program_modes{};
volatile sig_atomic_t is_open = 0;
bool colours = false;
bool xterm_like = false;
keymap_options key_options;
std::unique_ptr<screen_writer> writer;
std::string out;
// Counts what write_all gets through; the direct writes in on_cont, on_tstp and terminal_close are
// not included.
uint64_t bytes_sent = 0;
uint32_t seen_generation = 0;
bool must_draw = true;
int rows = 0, cols = 0;

volatile sig_atomic_t size_changed = 0;
volatile sig_atomic_t resumed = 0;

// What the terminal needs to be ours and to be given back, prepared at open
// so that a signal handler can send it.
char enter_seq[256];
size_t enter_len = 0;
char leave_seq[256];
size_t leave_len = 0;

struct sigaction old_winch, old_tstp, old_cont;

// Carries on after short writes and EINTR; on another error the rest is dropped without a report.
void write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(tty_fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
    bytes_sent += static_cast<uint64_t>(w);
  }
}

std::string cap(const char* name) {
  char* s = tigetstr(name);
  // tigetstr gives -1 for a name that is no string capability and null for one the terminal lacks;
  // both become an empty string.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Adds a sequence whole or not at all, since half an escape sequence would garble the terminal.
// The limit must match the size of enter_seq and leave_seq.
void add_seq(char* buf, size_t* len, const std::string& s) {
  if (*len + s.size() < 256) {
    std::memcpy(buf + *len, s.data(), s.size());
    *len += s.size();
  }
}

void read_size() {
  winsize ws{};
  if (ioctl(tty_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
}

void on_winch(int) { size_changed = 1; }

void on_cont(int) {
  if (!is_open) return;
  // The shell may have changed the modes while we were stopped, so ours are set before the screen
  // is entered again.
  tcsetattr(tty_fd, TCSADRAIN, &program_modes);
  (void)!write(tty_fd, enter_seq, enter_len);
  resumed = 1;
}

// Ctrl-Z from outside (a raw terminal sends no signal for it): give the
// terminal back, stop, and take it again when continued.
void on_tstp(int) {
  int saved_errno = errno;
  if (is_open) {
    (void)!write(tty_fd, leave_seq, leave_len);
    tcsetattr(tty_fd, TCSADRAIN, &shell_modes);
  }
  // The default action is needed for raise to stop the process, and SIGTSTP is blocked while its
  // handler runs, so it must be unblocked or the raise would stay pending. Execution continues
  // after raise once SIGCONT arrives, and the handler is then put back.
  signal(SIGTSTP, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(SIGTSTP);
  struct sigaction sa {};
  sa.sa_handler = on_tstp;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  errno = saved_errno;
}

void install(int sig, void (*fn)(int), struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, old);
}

bool utf8_locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

void fail(std::string* error, const std::string& text) {
  if (error) *error = text;
}

void send_pending() {
  if (out.empty()) return;
  write_all(out.data(), out.size());
  out.clear();
}
}  // namespace

bool terminal_open(std::string* error) {
  if (is_open) return true;
  service_guard in_service;
  // Glyphs go out as UTF-8 and typed characters come in as UTF-8.
  std::setlocale(LC_CTYPE, "");
  if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_fd < 0) {
    fail(error, "No terminal: /dev/tty cannot be opened.");
    return false;
  }
  read_size();
  if (rows < SCREEN_ROWS || cols < SCREEN_COLS) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The terminal has %d columns and %d rows; at least %d columns and %d rows are "
                  "needed.",
                  cols, rows, SCREEN_COLS, SCREEN_ROWS);
    fail(error, text);
    close(tty_fd);
    tty_fd = -1;
    return false;
  }
  // Must come before newterm and raw(), which alter the modes that on_tstp and terminal_close give
  // back.
  tcgetattr(tty_fd, &shell_modes);

  // Our handlers first: curses installs its own only where it finds the
  // default, and its handlers would redraw a screen it does not keep.
  install(SIGWINCH, on_winch, &old_winch);
  install(SIGTSTP, on_tstp, &old_tstp);
  install(SIGCONT, on_cont, &old_cont);
  struct sigaction old_int, old_term, ign{};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  // Ignoring SIGINT and SIGTERM across newterm stops curses from installing its own handlers for
  // them; the previous ones return right after.
  sigaction(SIGINT, &ign, &old_int);
  sigaction(SIGTERM, &ign, &old_term);

  // The streams get duplicates so that fclose on the failure path leaves tty_fd open for its own
  // close.
  tty_in = fdopen(dup(tty_fd), "r");
  tty_out = fdopen(dup(tty_fd), "w");
  const char* term = std::getenv("TERM");
  term_screen = tty_in && tty_out ? newterm(term, tty_out, tty_in) : nullptr;
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  if (term_screen == nullptr) {
    fail(error, std::string("Unknown terminal type \"") + (term ? term : "") + "\" (see TERM).");
    if (tty_in) fclose(tty_in);
    if (tty_out) fclose(tty_out);
    tty_in = tty_out = nullptr;
    sigaction(SIGWINCH, &old_winch, nullptr);
    sigaction(SIGTSTP, &old_tstp, nullptr);
    sigaction(SIGCONT, &old_cont, nullptr);
    close(tty_fd);
    tty_fd = -1;
    return false;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  const char* escdelay = std::getenv("ESCDELAY");
  set_escdelay(escdelay && *escdelay ? std::atoi(escdelay) : 10);
  // Input is read from a pad because wget_wch on an ordinary window may refresh it and write to
  // the screen.
  input_pad = newpad(1, 1);
  keypad(input_pad, TRUE);
  nodelay(input_pad, TRUE);
  tcgetattr(tty_fd, &program_modes);

  std::string tname = term ? term : "";
  xterm_like = tname.rfind("xterm", 0) == 0;
  key_options = {};
  key_options.linux_console = tname.rfind("linux", 0) == 0;
#if defined(__linux__)
  if (key_options.linux_console) {
    char arg = TIOCL_GETSHIFTSTATE;
    key_options.console_shift = ioctl(tty_fd, TIOCLINUX, &arg) == 0 ? 0 : -1;
    // Which function key the keymap gives Shift-F1 (key 59).
    kbentry entry{K_SHIFTTAB, 59, 0};
    if (ioctl(tty_fd, KDGKBENT, &entry) == 0 && KTYP(entry.kb_value) == KT_FN &&
        KVAL(entry.kb_value) < 20)
      key_options.console_shift_f1 = KVAL(entry.kb_value) + 1;
  }
#endif
  keymap_learn_terminfo();

  int ncolours = tigetnum("colors");
  const char* no_color = std::getenv("NO_COLOR");
  // tigetnum is negative when the terminal has no such number, which also ends in mono.
  colours = ncolours >= 8 && !(no_color && *no_color);
  render_kind kind = !colours         ? render_kind::mono
                     : ncolours >= 16 ? render_kind::colour16
                                      : render_kind::colour8;

  cursor_controls cc;
  cc.hide = cap("civis");
  cc.show = cap("cnorm");
  cc.show_block = cap("cvvis");
  std::string ss = cap("Ss");
  if (!ss.empty()) {
    cc.shape_underline = tiparm(ss.c_str(), 3);  // blinking underline, as the PC's
    cc.shape_block = tiparm(ss.c_str(), 1);
  }
  writer = std::make_unique<screen_writer>(kind, cc);

  enter_len = leave_len = 0;
  add_seq(enter_seq, &enter_len, cap("smcup"));
  add_seq(enter_seq, &enter_len, cap("smkx"));
  // xterm: Alt sends ESC before the key rather than setting the eighth bit.
  if (xterm_like) add_seq(enter_seq, &enter_len, "\x1b[?1036s\x1b[?1036h");
  add_seq(leave_seq, &leave_len, "\x1b[0m");
  add_seq(leave_seq, &leave_len, cap("Se"));
  add_seq(leave_seq, &leave_len, cc.show);
  if (xterm_like) add_seq(leave_seq, &leave_len, "\x1b[?1036r");
  add_seq(leave_seq, &leave_len, cap("rmkx"));
  std::string rmcup = cap("rmcup");
  add_seq(leave_seq, &leave_len, rmcup.empty() ? std::string("\x1b[H\x1b[2J") : rmcup);

  // Pushes out what curses has buffered before writing past it, so the two do not arrive out of
  // order.
  fflush(tty_out);
  write_all(enter_seq, enter_len);
  size_changed = 0;
  resumed = 0;
  must_draw = true;
  // Set last: the handlers use the sequences and modes as soon as they see is_open.
  is_open = 1;
  return true;
}

void terminal_close() {
  if (!is_open) return;
  // Cleared first so that a second call, or one from a handler landing midway, returns at once.
  is_open = 0;
  // Only writes and mode changes: this may run in a signal handler.
  (void)!write(tty_fd, leave_seq, leave_len);
  tcsetattr(tty_fd, TCSADRAIN, &shell_modes);
}

bool terminal_is_open() { return is_open; }

int terminal_input_fd() { return is_open ? tty_fd : -1; }

void terminal_poll_input() {
  if (!is_open) return;
  service_guard in_service;
  constexpr int MAX_EVENTS = 256;
  curses_event events[MAX_EVENTS];
  uint16_t keys[MAX_EVENTS];
  for (;;) {
    int n = 0;
    wint_t wc;
    int r;
    while (n < MAX_EVENTS && (r = wget_wch(input_pad, &wc)) != ERR)
      events[n++] = {r == KEY_CODE_YES, static_cast<uint32_t>(wc)};
    if (n == 0) break;
#if defined(__linux__)
    if (key_options.console_shift >= 0) {
      char arg = TIOCL_GETSHIFTSTATE;
      if (ioctl(tty_fd, TIOCLINUX, &arg) == 0)
        key_options.console_shift = static_cast<unsigned char>(arg);
    }
#endif
    int k = keymap_decode(events, n, key_options, keys, MAX_EVENTS);
    for (int i = 0; i < k; ++i) kbd_push(keys[i]);
    // A short batch has emptied the input; a full one may not have, so 300 waiting events take two
    // rounds, 256 and 44.
    if (n < MAX_EVENTS) break;
  }
}

void terminal_scanout() {
  if (!is_open) return;
  service_guard in_service;
  if (size_changed) {
    // The flag is cleared before the size is read, so a resize that lands in between is handled by
    // the next scan-out.
    size_changed = 0;
    read_size();
    must_draw = true;
  }
  if (resumed) {
    resumed = 0;
    must_draw = true;
  }
  uint32_t gen = video_generation();
  if (!must_draw && gen == seen_generation) return;
  if (must_draw) writer->invalidate();
  must_draw = false;
  seen_generation = gen;
  int crow, ccol;
  video_cursor(&crow, &ccol);
  uint16_t shape = video_cursor_shape();
  int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
  frame f;
  f.cells = video_memory(video_shown_segment());
  f.enabled = video_display_enabled();
  f.blink_enabled = video_blink_enabled();
  f.mono_attrs = video_mode() == 7;
  f.cursor_row = crow;
  f.cursor_col = ccol;
  f.cursor_hidden = video_cursor_hidden();
  // A shape over half the cell's height (8 lines colour, 14 monochrome) is a block.
  f.cursor_block = end >= start && (end - start + 1) * 2 > (video_mode() == 7 ? 14 : 8);
  f.rows = rows;
  f.cols = cols;
  writer->draw(f, out);
  send_pending();
}

void terminal_invalidate() { must_draw = true; }

// Goes out directly, not through the writer, whose cursor and style memory a bell leaves valid.
void terminal_bell() {
  if (!is_open) return;
  service_guard in_service;
  std::string bel = cap("bel");
  if (bel.empty()) bel = "\a";
  write_all(bel.data(), bel.size());
}

bool terminal_has_colours() { return colours; }

uint64_t terminal_bytes_sent() { return bytes_sent; }
