// Terminal input into PC key codes: first what curses hands over, then the
// bytes real terminals send, decoded through their terminfo entries.
#include "platform/keymap.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace {
constexpr uint16_t ext(uint8_t scan) { return kbd_extended(scan); }

// Runs one batch through keymap_decode and returns the codes it stored. The count it reports
// becomes the end of the range, so it has to lie between 0 and 64, the size of the buffer.
std::vector<uint16_t> decode(std::vector<curses_event> ev, keymap_options opt = {}) {
  uint16_t out[64];
  int n = keymap_decode(ev.data(), static_cast<int>(ev.size()), opt, out, 64);
  // The braces pick the iterator-range constructor, since pointers cannot be uint16_t elements; a
  // count of 0 gives an empty vector.
  return {out, out + n};
}

// The flag tells a character (false) from a curses key code (true), the same split that send()
// makes from KEY_CODE_YES.
curses_event ch(uint32_t c) { return {false, c}; }
curses_event key(int code) { return {true, static_cast<uint32_t>(code)}; }

// Makes one event per byte and stops at the NUL, so a zero character has to be built with ch(0).
// The cast keeps a byte such as 0xC2 from being sign-extended to 0xFFFFFFC2 where char is signed.
std::vector<curses_event> chars(const char* s) {
  std::vector<curses_event> ev;
  for (; *s; ++s) ev.push_back(ch(static_cast<unsigned char>(*s)));
  return ev;
}

// Each key goes in alone and must give exactly one code. curses numbers the function keys in
// blocks of twelve per modifier: F13 is Shift-F1 (84), F25 is Ctrl-F1 (94) and F49, which is 48 +
// 1, is Alt-F1 (104).
TEST(Keymap, CursesKeysBecomePcCodes) {
  struct {
    int code;
    uint16_t want;
  } cases[] = {
      {KEY_F(1), ext(59)},
      {KEY_F(10), ext(68)},
      {KEY_F(11), ext(133)},
      {KEY_F(13), ext(84)},
      {KEY_F(14), ext(85)},
      {KEY_F(25), ext(94)},
      {KEY_F(26), ext(95)},
      {KEY_F(49), ext(104)},
      {KEY_HOME, ext(71)},
      {KEY_UP, ext(72)},
      {KEY_PPAGE, ext(73)},
      {KEY_LEFT, ext(75)},
      {KEY_RIGHT, ext(77)},
      {KEY_END, ext(79)},
      {KEY_DOWN, ext(80)},
      {KEY_NPAGE, ext(81)},
      {KEY_IC, ext(82)},
      {KEY_DC, ext(83)},
      {KEY_BTAB, ext(15)},
      {KEY_SLEFT, ext(75)},
      {KEY_B2, ext(76)},
      {KEY_ENTER, kbd_char(13, 28)},
      {KEY_BACKSPACE, kbd_char(8, 14)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode({key(c.code)}), std::vector<uint16_t>{c.want}) << c.code;
  // A key without a PC code gives no output at all, not a zero code.
  EXPECT_TRUE(decode({key(KEY_MOUSE)}).empty());
}

// An ESC followed by a character folds into one Alt code, whatever the letter's case, while a lone
// or doubled ESC stays Esc. The last case folds in mid-batch: the five bytes a, b, ESC, x, c give
// four codes.
TEST(Keymap, CharactersControlsAndAlt) {
  struct {
    // A hex escape swallows all hex digits after it, so the literals are split after \x1b where e,
    // 1 or 0 follows; "\x1be" would be one character, 0x1BE.
    const char* bytes;
    std::vector<uint16_t> want;
  } cases[] = {
      {"a", {'a'}},
      {"\x18", {24}},              // Ctrl-X
      {"\r", {kbd_char(13, 28)}},  // Enter
      {"\n", {kbd_char(13, 28)}},
      {"\x7f", {kbd_char(8, 14)}},  // Backspace
      {"\b", {kbd_char(8, 14)}},
      {"\t", {kbd_char(9, 15)}},
      {"\x1b", {kbd_char(27, 1)}},  // Esc alone
      {"\x1b\x1b", {kbd_char(27, 1), kbd_char(27, 1)}},
      {"\x1bx", {ext(45)}},  // Alt-X
      {"\x1bX", {ext(45)}},
      {"\x1b"
       "e",
       {ext(18)}},           // Alt-E
      {"\x1bt", {ext(20)}},  // Alt-T
      {"\x1b"
       "1",
       {ext(120)}},
      {"\x1b"
       "0",
       {ext(129)}},
      {"\x1b"
       ",",
       {','}},  // Alt with no PC code of its own
      {"ab\x1bxc", {'a', 'b', ext(45), 'c'}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(chars(c.bytes)), c.want) << c.bytes;
  EXPECT_EQ(decode({ch(0)}), std::vector<uint16_t>{ext(3)});
  // Characters beyond ASCII arrive as Unicode code points and leave as code page 437 bytes; the
  // euro sign below has no place there and is dropped.
  EXPECT_EQ(decode({ch(U'é'), ch(U'»')}), (std::vector<uint16_t>{0x82, 0xAF}));
  EXPECT_TRUE(decode({ch(U'€')}).empty());
  EXPECT_EQ(decode({ch(27), key(KEY_F(1))}), std::vector<uint16_t>{ext(104)});  // Alt-F1
}

// No terminfo entry is loaded here, so the sequences are taken apart by rule. The modifier
// parameter is 2 for Shift, 3 for Alt and 5 for Ctrl: in ESC [ 21;2~ the 21 is F10 and the 2 is
// Shift, giving 93. An unknown number such as 99 is swallowed whole, and a character after a
// finished sequence, like the z, still comes through.
TEST(Keymap, SequencesTerminfoDoesNotKnowAreParsedAsXterms) {
  struct {
    const char* bytes;
    std::vector<uint16_t> want;
  } cases[] = {
      {"\x1b[A", {ext(72)}},     {"\x1bOB", {ext(80)}},
      {"\x1b[1;5F", {ext(117)}},  // Ctrl-End
      {"\x1b[1;5H", {ext(119)}}, {"\x1b[1;3D", {ext(155)}},
      {"\x1b[1;2P", {ext(84)}},  // Shift-F1
      {"\x1b[1;5Q", {ext(95)}},  {"\x1b[21~", {ext(68)}},
      {"\x1b[21;2~", {ext(93)}}, {"\x1b[3;5~", {ext(147)}},
      {"\x1b[5~", {ext(73)}},    {"\x1b[Z", {ext(15)}},
      {"\x1bO2P", {ext(84)}},    {"\x1b[1~", {ext(71)}},
      {"\x1b[99~", {}},          {"\x1b[1;5Fz", {ext(117), 'z'}},
  };
  // The + 1 skips the ESC, so a failure message does not send a live control sequence to the
  // terminal showing it.
  for (const auto& c : cases) EXPECT_EQ(decode(chars(c.bytes)), c.want) << c.bytes + 1;
}

// The console reports shifted function keys as higher F numbers, counted from F11 by default: F13
// is 84 + 13 - 11 = 86, Shift-F3. With a base of 13, F22 is 84 + 22 - 13 = 93, Shift-F10, and F11
// stays itself.
TEST(Keymap, LinuxConsoleFunctionKeys) {
  // The second member is the live modifier state: -1 for unknown, 1 for Shift, 4 for Ctrl.
  keymap_options plain{true, -1};
  keymap_options shift{true, 1};
  keymap_options ctrl{true, 4};
  keymap_options f13_map{true, -1, 13};  // a keymap that sends F13 for Shift-F1
  struct {
    std::vector<curses_event> ev;
    keymap_options opt;
    uint16_t want;
  } cases[] = {
      {{key(KEY_F(1))}, plain, ext(59)},
      {{key(KEY_F(11))}, plain, ext(133)},  // F11, or Shift-F1 when the state is unknown
      {{key(KEY_F(11))}, shift, ext(84)},   // Shift-F1
      {{key(KEY_F(12))}, shift, ext(85)},   // Shift-F2
      {{key(KEY_F(13))}, plain, ext(86)},   // Shift-F3
      {{key(KEY_F(1))}, ctrl, ext(94)},     // Ctrl-F1 from the live modifiers
      {{key(KEY_F(2))}, ctrl, ext(95)},
      {{key(KEY_END)}, ctrl, ext(117)},
      {chars("\x1b[[B"), plain, ext(60)},
      {{key(KEY_F(13))}, f13_map, ext(84)},  // Shift-F1
      {{key(KEY_F(22))}, f13_map, ext(93)},  // Shift-F10
      {{key(KEY_F(11))}, f13_map, ext(133)},
      {{key(KEY_F(12))}, keymap_options{true, 1, 13}, ext(136)},  // Shift held: Shift-F12
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.ev, c.opt), std::vector<uint16_t>{c.want});
}

// A curses screen on a pseudo-terminal: bytes written to the master side are
// what the terminal would send.
class terminfo_keys {
 public:
  // An early return leaves the remaining members at their null or -1 defaults; ok() then reports
  // false and the destructor releases just what was obtained.
  explicit terminfo_keys(const char* term) {
    // Must precede newterm: in a UTF-8 locale curses joins the bytes C2 BB into the single
    // character » instead of two.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    // Each stream gets its own duplicate, so closing it leaves slave_ open for send() to poll and
    // for the destructor to close.
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    // Keep curses's signal handlers out of the test process.
    struct sigaction ign {
    }, saved[4];
    // ncurses leaves a signal alone when it is already ignored, so these four are ignored just
    // around newterm and restored right after it.
    ign.sa_handler = SIG_IGN;
    int sigs[4] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};
    for (int i = 0; i < 4; ++i) sigaction(sigs[i], &ign, &saved[i]);
    screen_ = newterm(term, out_, in_);
    for (int i = 0; i < 4; ++i) sigaction(sigs[i], &saved[i], nullptr);
    if (!screen_) return;
    // raw passes control characters on as bytes instead of signals and does not wait for a whole
    // line; nonl keeps the return key's \r from turning into \n.
    raw();
    noecho();
    nonl();
    set_escdelay(100);
    // Reading from a pad avoids the implicit refresh that wget_wch does on an ordinary window.
    // With nodelay, ERR means that no input is left, which ends the loop in send().
    pad_ = newpad(1, 1);
    keypad(pad_, TRUE);
    nodelay(pad_, TRUE);
    keymap_learn_terminfo();
    drain();
  }
  // The pad goes before the screen it belongs to, and endwin runs while the output stream is still
  // open to take its closing sequences.
  ~terminfo_keys() {
    keymap_forget_terminfo();
    if (pad_) delwin(pad_);
    if (screen_) {
      endwin();
      delscreen(screen_);
    }
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool ok() const { return screen_ != nullptr; }

  // Takes the bytes the whole way: master side, curses on the slave side, then keymap_decode. A
  // short write returns no codes, which fails a case that expects some.
  std::vector<uint16_t> send(const std::string& bytes, keymap_options opt = {}) {
    drain();
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    pollfd p{slave_, POLLIN, 0};
    // Without this wait the non-blocking read could find nothing yet and end at once with ERR.
    poll(&p, 1, 5000);  // until the pseudo-terminal has passed the bytes on
    curses_event ev[64];
    int n = 0;
    wint_t wc;
    int r;
    while (n < 64 && (r = wget_wch(pad_, &wc)) != ERR)
      ev[n++] = {r == KEY_CODE_YES, static_cast<uint32_t>(wc)};
    uint16_t out[64];
    int k = keymap_decode(ev, n, opt, out, 64);
    return {out, out + k};
  }

 private:
  // What curses wrote (keypad mode and the like) is of no interest here.
  void drain() {
    char buf[512];
    int fl = fcntl(master_, F_GETFL);
    // Non-blocking mode makes the read fail once the output is used up; a blocking read would hang
    // there. The old flags are put back afterwards.
    fcntl(master_, F_SETFL, fl | O_NONBLOCK);
    while (read(master_, buf, sizeof buf) > 0) {
    }
    fcntl(master_, F_SETFL, fl);
  }
  int master_ = -1, slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
  WINDOW* pad_ = nullptr;
};

struct terminal_case {
  const char* name;
  const char* bytes;
  std::vector<uint16_t> want;
};

// One terminal serves all the cases. A failed ASSERT leaves just this function, so a caller that
// checks two terminals still goes on to the second.
void check_terminal(const char* term, const std::vector<terminal_case>& cases,
                    keymap_options opt = {}) {
  terminfo_keys t(term);
  ASSERT_TRUE(t.ok()) << term;
  for (const auto& c : cases) EXPECT_EQ(t.send(c.bytes, opt), c.want) << term << " " << c.name;
}

// The bytes that xterm and tmux send for the keys (tmux sends xterm's
// sequences whatever TERM it sets inside).
const std::vector<terminal_case> XTERM_KEYS = {
    {"F1", "\x1bOP", {ext(59)}},
    {"F10", "\x1b[21~", {ext(68)}},
    {"S-F1", "\x1b[1;2P", {ext(84)}},
    {"S-F2", "\x1b[1;2Q", {ext(85)}},
    {"C-F1", "\x1b[1;5P", {ext(94)}},
    {"C-F2", "\x1b[1;5Q", {ext(95)}},
    {"M-x", "\x1bx", {ext(45)}},
    {"M-e",
     "\x1b"
     "e",
     {ext(18)}},
    {"M-t", "\x1bt", {ext(20)}},
    {"BTab", "\x1b[Z", {ext(15)}},
    {"IC", "\x1b[2~", {ext(82)}},
    {"DC", "\x1b[3~", {ext(83)}},
    {"PPage", "\x1b[5~", {ext(73)}},
    {"NPage", "\x1b[6~", {ext(81)}},
    {"Up", "\x1bOA", {ext(72)}},
    {"Down", "\x1bOB", {ext(80)}},
    {"Right", "\x1bOC", {ext(77)}},
    {"Left", "\x1bOD", {ext(75)}},
    {"Up (normal mode)", "\x1b[A", {ext(72)}},
    {"C-End", "\x1b[1;5F", {ext(117)}},
    {"Escape", "\x1b", {kbd_char(27, 1)}},
    {"Enter", "\r", {kbd_char(13, 28)}},
    {"BSpace", "\x7f", {kbd_char(8, 14)}},
    {"C-x", "\x18", {24}},
    {"»", "\xc2\xbb", {0xAF}},
};

// Home and End are missing from the shared list because xterm and tmux send different bytes for
// them; each test adds its own pair to a copy.
TEST(KeymapTerminfo, Xterm) {
  auto cases = XTERM_KEYS;
  cases.push_back({"Home", "\x1bOH", {ext(71)}});
  cases.push_back({"End", "\x1bOF", {ext(79)}});
  check_terminal("xterm-256color", cases);
}

TEST(KeymapTerminfo, TmuxAndScreen) {
  auto cases = XTERM_KEYS;
  cases.push_back({"Home", "\x1b[1~", {ext(71)}});
  cases.push_back({"End", "\x1b[4~", {ext(79)}});
  check_terminal("tmux-256color", cases);
  check_terminal("screen-256color", cases);
}

TEST(KeymapTerminfo, LinuxConsole) {
  // The terminfo entry turns ESC [ 25~ into F13, and the console rule then makes that Shift-F3;
  // likewise ESC [ 34~ is F20, and 84 + 20 - 11 = 93.
  check_terminal("linux",
                 {
                     {"F1", "\x1b[[A", {ext(59)}},
                     {"F5", "\x1b[[E", {ext(63)}},
                     {"F10", "\x1b[21~", {ext(68)}},
                     {"S-F3", "\x1b[25~", {ext(86)}},
                     {"S-F10", "\x1b[34~", {ext(93)}},
                     {"Home", "\x1b[1~", {ext(71)}},
                     {"End", "\x1b[4~", {ext(79)}},
                     {"Up", "\x1b[A", {ext(72)}},
                     {"DC", "\x1b[3~", {ext(83)}},
                     {"BTab", "\x1b[Z", {ext(15)}},
                     {"M-x", "\x1bx", {ext(45)}},
                     {"Escape", "\x1b", {kbd_char(27, 1)}},
                     {"BSpace", "\x7f", {kbd_char(8, 14)}},
                 },
                 keymap_options{true, -1});
}
}  // namespace
