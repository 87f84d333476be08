/*
 * Turns what curses reads from a terminal into the key words a PC BIOS would store. keymap_decode
 * walks a batch of events: key codes go through curses_key, and escape sequences curses left
 * undecoded go through parse_sequence, both giving a pc_key with modifiers that keymap_pc turns
 * into a word. Plain characters go through keymap_char. The learned table is the only state kept
 * between calls; keymap_learn_terminfo fills it and curses_key searches it first. A word of 0
 * means that the PC has no such key, and it is never stored.
 */
#include "platform/keymap.h"

#include <curses.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {
// clang-format off
// Scan codes of F1..F12 plain, with Shift, with Ctrl, with Alt.
constexpr uint8_t F_PLAIN[12] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
constexpr uint8_t F_SHIFT[12] = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
constexpr uint8_t F_CTRL[12] = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
constexpr uint8_t F_ALT[12] = {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140};

// Scan codes of the cursor block, in pc_key order from home to del. Shift
// leaves them as they are; 0: no such key with that modifier.
//                                home up pgup left ctr right end down pgdn ins del
constexpr uint8_t CUR_PLAIN[11] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83};
constexpr uint8_t CUR_CTRL[11] = {119, 141, 132, 115, 143, 116, 117, 145, 118, 146, 147};
constexpr uint8_t CUR_ALT[11] = {151, 152, 153, 155, 0, 157, 159, 160, 161, 162, 163};

// Scan codes of Alt with a letter, 'a' to 'z'.
constexpr uint8_t ALT_LETTER[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// clang-format on

uint16_t function_key(int n, uint8_t mods) {
  // A word holds one scan code, so one modifier wins: Ctrl before Alt before Shift. Ctrl-Shift-F6
  // gives the same word as Ctrl-F6. n counts from 0 here.
  if (mods & MOD_CTRL) return kbd_extended(F_CTRL[n]);
  if (mods & MOD_ALT) return kbd_extended(F_ALT[n]);
  if (mods & MOD_SHIFT) return kbd_extended(F_SHIFT[n]);
  return kbd_extended(F_PLAIN[n]);
}

// n is the distance from pc_key::home, so the tables must keep the enum's order. Alt with a 0
// entry falls back to the plain code: Alt with the centre key gives 76.
uint16_t cursor_key(int n, uint8_t mods) {
  uint8_t scan = CUR_PLAIN[n];
  if (mods & MOD_CTRL)
    scan = CUR_CTRL[n];
  else if ((mods & MOD_ALT) && CUR_ALT[n])
    scan = CUR_ALT[n];
  return kbd_extended(scan);
}

struct mapped {
  pc_key key;
  uint8_t mods;
};

// n counts from 1. The function keys must have consecutive values in pc_key, which keymap_pc
// relies on too.
constexpr pc_key fkey(int n) { return static_cast<pc_key>(static_cast<int>(pc_key::f1) + n - 1); }

// The keys of extended terminfo names: the name's digit is xterm's modifier.
struct named_key {
  const char* base;
  pc_key key;
};
constexpr named_key NAMED_KEYS[] = {
    {"kHOM", pc_key::home}, {"kUP", pc_key::up},         {"kPRV", pc_key::page_up},
    {"kLFT", pc_key::left}, {"kRIT", pc_key::right},     {"kEND", pc_key::end},
    {"kDN", pc_key::down},  {"kNXT", pc_key::page_down}, {"kIC", pc_key::ins},
    {"kDC", pc_key::del},
};
// Other extended names some entries use for keys of their own.
struct exact_key {
  const char* name;
  pc_key key;
  uint8_t mods;
};
constexpr exact_key EXACT_KEYS[] = {
    {"kcbt2", pc_key::tab, MOD_SHIFT},  // the Linux console's second Shift-Tab
};
// Curses numbers keys with extended names at run time, so their codes have to be looked up and
// cannot be case labels.
struct learned_key {
  int code;
  mapped m;
};
// Room for each named key with its six modifier digits plus each exact key, so one pass of
// learning cannot overrun it.
learned_key learned[sizeof NAMED_KEYS / sizeof NAMED_KEYS[0] * 6 +
                    sizeof EXACT_KEYS / sizeof EXACT_KEYS[0]];
int learned_count = 0;

// xterm's numbering of modified function keys: F13-F24 Shift, F25-F36 Ctrl,
// F37-F48 Ctrl-Shift, F49-F60 Alt, F61-F63 Alt-Shift.
mapped function_of(int n, const keymap_options& opt) {
  if (opt.linux_console) {
    // The console sends Shift-F1 to Shift-F10 as ten function keys from F11
    // (or F13, by its keymap) on; its live modifiers tell Shift-F1 from F11.
    uint8_t live = 0;
    // A negative console_shift means that the live state is not known; live then stays 0.
    if (opt.console_shift >= 0) {
      if (opt.console_shift & 1) live |= MOD_SHIFT;
      if (opt.console_shift & 4) live |= MOD_CTRL;
      if (opt.console_shift & 8) live |= MOD_ALT;
    }
    int base = opt.console_shift_f1;
    // With the shifted keys starting at 11, n = 11 is Shift-F1 while Shift is down and F11
    // otherwise. n = 13 is above F12, so it is Shift-F3 whatever the live state says.
    if (n >= base && n <= base + 9 && (n > 12 || (live & MOD_SHIFT)))
      return {fkey(n - base + 1), static_cast<uint8_t>(live | MOD_SHIFT)};
    if (n >= 1 && n <= 12) return {fkey(n), live};
    return {pc_key::none, 0};
  }
  if (n < 1 || n > 63) return {pc_key::none, 0};
  static constexpr uint8_t GROUP_MODS[6] = {
      0, MOD_SHIFT, MOD_CTRL, MOD_CTRL | MOD_SHIFT, MOD_ALT, MOD_ALT | MOD_SHIFT};
  // n = 30 gives group 2 and key 29 % 12 + 1 = 6: Ctrl-F6.
  int group = (n - 1) / 12;
  return {fkey((n - 1) % 12 + 1), GROUP_MODS[group]};
}

// On the Linux console a key code or sequence does not tell the modifiers, so they come from the
// live state. Elsewhere, or with the state unknown, it adds none.
uint8_t console_mods(const keymap_options& opt) {
  if (!opt.linux_console || opt.console_shift < 0) return 0;
  uint8_t m = 0;
  if (opt.console_shift & 1) m |= MOD_SHIFT;
  if (opt.console_shift & 4) m |= MOD_CTRL;
  if (opt.console_shift & 8) m |= MOD_ALT;
  return m;
}

mapped curses_key(int code, const keymap_options& opt) {
  // Learned codes carry their own modifiers and come before the fixed ones.
  for (int i = 0; i < learned_count; ++i)
    if (learned[i].code == code) return learned[i].m;
  if (code >= KEY_F(1) && code <= KEY_F(63)) return function_of(code - KEY_F0, opt);
  uint8_t live = console_mods(opt);
  switch (code) {
    case KEY_HOME:
    case KEY_A1:
      return {pc_key::home, live};
    case KEY_UP:
      return {pc_key::up, live};
    case KEY_PPAGE:
    case KEY_A3:
      return {pc_key::page_up, live};
    case KEY_LEFT:
      return {pc_key::left, live};
    case KEY_B2:
      return {pc_key::center, live};
    case KEY_RIGHT:
      return {pc_key::right, live};
    case KEY_END:
    case KEY_C1:
      return {pc_key::end, live};
    case KEY_DOWN:
      return {pc_key::down, live};
    case KEY_NPAGE:
    case KEY_C3:
      return {pc_key::page_down, live};
    case KEY_IC:
      return {pc_key::ins, live};
    case KEY_DC:
      return {pc_key::del, live};
    case KEY_SHOME:
      return {pc_key::home, MOD_SHIFT};
    // Curses has no names for Shift-Up and Shift-Down; terminfo entries such as xterm's report
    // them as the scroll keys, here and at KEY_SF.
    case KEY_SR:
      return {pc_key::up, MOD_SHIFT};
    case KEY_SPREVIOUS:
      return {pc_key::page_up, MOD_SHIFT};
    case KEY_SLEFT:
      return {pc_key::left, MOD_SHIFT};
    case KEY_SRIGHT:
      return {pc_key::right, MOD_SHIFT};
    case KEY_SEND:
      return {pc_key::end, MOD_SHIFT};
    case KEY_SF:
      return {pc_key::down, MOD_SHIFT};
    case KEY_SNEXT:
      return {pc_key::page_down, MOD_SHIFT};
    case KEY_SIC:
      return {pc_key::ins, MOD_SHIFT};
    case KEY_SDC:
      return {pc_key::del, MOD_SHIFT};
    case KEY_BTAB:
      return {pc_key::tab, MOD_SHIFT};
    case KEY_ENTER:
      return {pc_key::enter, 0};
    case KEY_BACKSPACE:
      return {pc_key::backspace, 0};
    default:
      return {pc_key::none, 0};
  }
}

bool is_char(const curses_event& e, uint32_t c) { return !e.key && e.code == c; }

// An escape sequence after ESC: intro '[' (CSI) or 'O' (SS3), parameters,
// final byte. Returns the events used after the intro, 0 when incomplete.
int parse_sequence(const curses_event* ev, int n, char intro, const keymap_options& opt,
                   mapped* out) {
  *out = {pc_key::none, 0};
  int params[4] = {0, 0, 0, 0};
  int count = 0, i = 0;
  // The Linux console's F1 to F5: ESC [ [ A to E.
  if (intro == '[' && n >= 2 && is_char(ev[0], '[') && !ev[1].key) {
    uint32_t c = ev[1].code;
    // 'C' gives F3. A letter outside A to E leaves *out at none, but both events still count as
    // used.
    if (c >= 'A' && c <= 'E') *out = {fkey(static_cast<int>(c - 'A' + 1)), console_mods(opt)};
    return 2;
  }
  for (; i < n; ++i) {
    // A key code in the middle means that the characters so far were no sequence; 0 leaves them to
    // the caller.
    if (ev[i].key) return 0;
    uint32_t c = ev[i].code;
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      params[count - 1] = params[count - 1] * 10 + static_cast<int>(c - '0');
      // Giving up here also keeps the number from overflowing an int. *out is still none, so the
      // caller skips what was read and stores no key; a fifth parameter below ends the same way.
      if (params[count - 1] > 1000) return i + 1;
    } else if (c == ';') {
      if (count == 0) count = 1;
      if (count == 4) return i + 1;
      ++count;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else if (c < 0x20 || c > 0x7E) {
      return 0;  // not a sequence after all
    }
  }
  // No final byte arrived. The caller then takes ESC and the intro as Alt with '[' or 'O'.
  if (i == n) return 0;
  char final = static_cast<char>(ev[i].code);
  // xterm: ESC [ 1 ; m X and ESC [ n ; m ~; Konsole's SS3 puts m first.
  int mod_param = intro == 'O' ? params[0] : (count >= 2 ? params[1] : 0);
  // xterm sends 1 plus a sum of Shift 1, Alt 2 and Ctrl 4, and the result is used as MOD_ bits
  // unchanged, so those must have the same values. ESC [ 1 ; 5 D gives 5 - 1 = 4: Ctrl-Left. A
  // missing parameter is 0 and adds nothing.
  uint8_t mods = mod_param >= 2 ? static_cast<uint8_t>((mod_param - 1) & 7) : 0;
  mods |= console_mods(opt);
  pc_key key = pc_key::none;
  switch (final) {
    case 'A':
      key = pc_key::up;
      break;
    case 'B':
      key = pc_key::down;
      break;
    case 'C':
      key = pc_key::right;
      break;
    case 'D':
      key = pc_key::left;
      break;
    case 'E':
      key = pc_key::center;
      break;
    case 'H':
      key = pc_key::home;
      break;
    case 'F':
      key = pc_key::end;
      break;
    case 'P':
      key = pc_key::f1;
      break;
    case 'Q':
      key = pc_key::f2;
      break;
    case 'R':
      key = pc_key::f3;
      break;
    case 'S':
      key = pc_key::f4;
      break;
    case 'M':
      if (intro == 'O') key = pc_key::enter;
      break;
    case 'Z':
      if (intro == '[') {
        key = pc_key::tab;
        mods |= MOD_SHIFT;
      }
      break;
    case '~': {
      if (intro != '[') break;
      static constexpr pc_key TILDE[35] = {
          pc_key::none,    pc_key::home,      pc_key::ins,  pc_key::del, pc_key::end,   // 0-4
          pc_key::page_up, pc_key::page_down, pc_key::home, pc_key::end, pc_key::none,  // 5-9
          pc_key::none,    pc_key::f1,        pc_key::f2,   pc_key::f3,  pc_key::f4,    // 10-14
          pc_key::f5,      pc_key::none,      pc_key::f6,   pc_key::f7,  pc_key::f8,    // 15-19
          pc_key::f9,      pc_key::f10,       pc_key::none, pc_key::f11, pc_key::f12,   // 20-24
          pc_key::f3,      pc_key::f4,        pc_key::none, pc_key::f5,  pc_key::f6,    // 25-29
          pc_key::none,    pc_key::f7,        pc_key::f8,   pc_key::f9,  pc_key::f10,   // 30-34
      };
      // ESC [ 15 ; 5 ~ has params[0] = 15, which is F5, and the 5 has already set Ctrl. Numbers
      // past the table leave key at none.
      int p = params[0];
      if (p >= 0 && p < 35) key = TILDE[p];
      // 25 and up are the Linux console's shifted F3 to F10 (F13 to F20).
      if (p >= 25) {
        if (opt.linux_console)
          mods |= MOD_SHIFT;
        else
          key = pc_key::none;
      }
      break;
    }
    default:
      break;
  }
  *out = {key, mods};
  return i + 1;
}
}  // namespace

// Returns the BIOS word, scan code in the high byte and character in the low one, or 0 for a key
// without one. The range tests need f1 to f12 and home to del to be unbroken runs in pc_key.
uint16_t keymap_pc(pc_key key, uint8_t mods) {
  int k = static_cast<int>(key);
  if (key >= pc_key::f1 && key <= pc_key::f12)
    return function_key(k - static_cast<int>(pc_key::f1), mods);
  if (key >= pc_key::home && key <= pc_key::del)
    return cursor_key(k - static_cast<int>(pc_key::home), mods);
  switch (key) {
    case pc_key::tab:
      // The order decides again when several modifiers are down: Ctrl-Shift-Tab is Ctrl-Tab.
      if (mods & MOD_CTRL) return kbd_extended(148);
      if (mods & MOD_ALT) return kbd_extended(165);
      if (mods & MOD_SHIFT) return kbd_extended(15);
      return kbd_char(9, 15);
    case pc_key::enter:
      return mods & MOD_ALT ? kbd_extended(28) : kbd_char(13, 28);
    case pc_key::backspace:
      return mods & MOD_ALT ? kbd_extended(14) : kbd_char(8, 14);
    case pc_key::esc:
      return kbd_char(27, 1);
    default:
      return 0;
  }
}

// Control characters that have a key of their own go through keymap_pc, so Tab gets the same word
// whether it came as a character or a key code. Both 8 and 127 are Backspace, since terminals
// differ in which they send.
uint16_t keymap_char(char32_t ch, bool alt) {
  switch (ch) {
    case 8:
    case 127:
      return keymap_pc(pc_key::backspace, alt ? MOD_ALT : 0);
    case 10:
    case 13:
      return keymap_pc(pc_key::enter, alt ? MOD_ALT : 0);
    case 9:
      return keymap_pc(pc_key::tab, alt ? MOD_ALT : 0);
    case 27:
      return keymap_pc(pc_key::esc, 0);
    case 0:
      // As a plain character this would be the word 0, which means no key and would be dropped.
      return kbd_extended(3);  // Ctrl-@ (Ctrl-Space)
    default:
      break;
  }
  // The other control characters keep their value, so Ctrl-C arrives as 3; Alt makes no difference
  // to them.
  if (ch < 0x20) return kbd_char(static_cast<uint8_t>(ch));
  if (alt) {
    // The scan code names the key and not the letter, so both cases share one table.
    if (ch >= 'a' && ch <= 'z') return kbd_extended(ALT_LETTER[ch - 'a']);
    if (ch >= 'A' && ch <= 'Z') return kbd_extended(ALT_LETTER[ch - 'A']);
    // Alt-3 gives 120 + 2 = 122. Alt with a character not listed here goes on below and is stored
    // as the bare character.
    if (ch >= '1' && ch <= '9') return kbd_extended(static_cast<uint8_t>(120 + (ch - '1')));
    if (ch == '0') return kbd_extended(129);
    if (ch == '-') return kbd_extended(130);
    if (ch == '=') return kbd_extended(131);
  }
  if (ch < 0x7F) return kbd_char(static_cast<uint8_t>(ch));
  // Printable ASCII has the same bytes in code page 437; only what lies beyond needs the lookup. A
  // character the page lacks gives 0.
  int b = cp437_from_unicode(ch);
  return b < 0 ? 0 : kbd_char(static_cast<uint8_t>(b));
}

// Returns the number of words stored; those past max are dropped. The events should be one whole
// read, because an ESC that comes last is taken as the Esc key and not as the start of something
// still to come.
int keymap_decode(const curses_event* ev, int n, const keymap_options& opt, uint16_t* out,
                  int max) {
  int stored = 0;
  auto put = [&](uint16_t word) {
    if (word != 0 && stored < max) out[stored++] = word;
  };
  int i = 0;
  while (i < n) {
    const curses_event& e = ev[i++];
    if (e.key) {
      mapped m = curses_key(static_cast<int>(e.code), opt);
      if (m.key != pc_key::none) put(keymap_pc(m.key, m.mods));
      continue;
    }
    if (e.code != 27) {
      put(keymap_char(e.code, false));
      continue;
    }
    // ESC: alone it is the Esc key; with more behind it in the same read it
    // starts Alt with a key, or a sequence that terminfo did not know.
    if (i == n || is_char(ev[i], 27)) {
      // In ESC ESC only the first is used up here; the second is judged afresh on the next turn,
      // with what follows it.
      put(keymap_pc(pc_key::esc, 0));
      continue;
    }
    const curses_event& next = ev[i];
    if (next.key) {
      ++i;
      mapped m = curses_key(static_cast<int>(next.code), opt);
      // Terminals send Alt as an ESC in front, so Alt is added to the modifiers curses found.
      if (m.key != pc_key::none) put(keymap_pc(m.key, static_cast<uint8_t>(m.mods | MOD_ALT)));
      continue;
    }
    if (next.code == '[' || next.code == 'O') {
      mapped m;
      int used = parse_sequence(ev + i + 1, n - i - 1, static_cast<char>(next.code), opt, &m);
      if (used > 0) {
        // i stands on the intro, so it moves past that and the events parse_sequence used. For ESC
        // [ A, i is 1 and used is 1, which makes i 3, the end.
        i += 1 + used;
        if (m.key != pc_key::none) put(keymap_pc(m.key, m.mods));
        continue;
      }
    }
    // Also reached when '[' or 'O' began no sequence: ESC O alone is Alt-O.
    ++i;
    put(keymap_char(next.code, true));
  }
  return stored;
}

namespace {
int code_of(const char* name) {
  const char* seq = tigetstr(name);
  // tigetstr returns null for an absent capability and -1, cast to a pointer, for a name that is
  // not a string. Both become 0 here; key_defined can also return -1, so callers test for a code
  // above 0.
  if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return 0;
  return key_defined(seq);
}
}  // namespace

// Needs curses started, since it asks for the current terminal's strings and the key codes given
// to them.
void keymap_learn_terminfo() {
  // Starting from 0 makes a second call replace the entries instead of running past the array.
  learned_count = 0;
  for (const exact_key& ek : EXACT_KEYS) {
    int code = code_of(ek.name);
    if (code > 0) learned[learned_count++] = {code, {ek.key, ek.mods}};
  }
  static constexpr uint8_t SUFFIX_MODS[6] = {
      MOD_SHIFT, MOD_ALT, MOD_ALT | MOD_SHIFT, MOD_CTRL, MOD_CTRL | MOD_SHIFT, MOD_CTRL | MOD_ALT};
  for (const named_key& nk : NAMED_KEYS) {
    // The digits follow the same numbering as the parameter in parse_sequence: kLFT5 is Ctrl-Left,
    // with SUFFIX_MODS[3]. A name the terminal lacks is skipped.
    for (int d = 2; d <= 7; ++d) {
      char name[8];
      int len = 0;
      for (const char* p = nk.base; *p; ++p) name[len++] = *p;
      name[len++] = static_cast<char>('0' + d);
      name[len] = '\0';
      int code = code_of(name);
      if (code <= 0) continue;
      learned[learned_count++] = {code, {nk.key, SUFFIX_MODS[d - 2]}};
    }
  }
}

// The codes hold only for the terminal they were learned from. Afterwards curses_key knows just
// the fixed codes.
void keymap_forget_terminfo() { learned_count = 0; }
