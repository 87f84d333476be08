/*
 * Brings the controller up, then turns keystrokes into commands. start_up loads the data files,
 * draws the first screen and creates the semaphores before it resumes the clock and executor
 * processes that share them. main_task then alternates between wait_key and command. Waiting for a
 * key is also when changes reach the disk: whoever changes a table sets its dirty flag and raises
 * save_pending, and wait_key writes one file per pass once the keyboard has been idle long enough.
 */
#include "core/main_task.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/clock_task.h"
#include "core/config.h"
#include "core/datafiles.h"
#include "core/event_ops.h"
#include "core/event_tables.h"
#include "core/executor.h"
#include "core/message.h"
#include "core/palette.h"
#include "core/state.h"
#include "kernel/clock.h"
#include "kernel/hook.h"
#include "kernel/kassert.h"
#include "kernel/proc.h"
#include "kernel/sem.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "screens/status.h"
#include "setup/help_text.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/speaker.h"
#include "ui/video.h"

namespace {
// start_up creates the other three processes under these fixed numbers, and exit_sequence kills
// them by the same ones.
constexpr int16_t MAIN_PROC = 1, CLOCK_PROC = 2, EXEC_ONE_PROC = 3, EXEC_TWO_PROC = 4;
constexpr uint16_t TASK_STACK = 1024;
constexpr int SCREEN_BYTES = 4000;
// Clock passes without a key before the saver starts writing.
constexpr int16_t SAVE_IDLE_PASSES = 20;

// Only the variable's side is folded to upper case, so value must be given in capitals. Both
// strings must end together: "true" matches "TRUE", "TRUEX" does not, and an unset variable
// matches nothing.
bool env_equals(const char* name, const char* value) {
  const char* v = std::getenv(name);
  if (v == nullptr) return false;
  for (; *v && *value; ++v, ++value)
    if (std::toupper(static_cast<unsigned char>(*v)) != *value) return false;
  return *v == '\0' && *value == '\0';
}

// The start-up cannot keep what the operator would type: say so and stop
// before any screen is drawn.
[[noreturn]] void start_up_failed(const char* what) {
  intr_disable();
  irq_unhook_all();
  dos_write(STDERR_HANDLE, "downlink: cannot write ");
  dos_write(STDERR_HANDLE, what);
  dos_write(STDERR_HANDLE, " in the working directory; downlink failed\n");
  dos_exit(1);
}

// The endless loop keeps the noreturn promise should the kill come back.
[[noreturn]] void end_at_start_up() {
  proc_kill(MAIN_PROC);
  for (;;) {
  }
}

// What the start-up allocated, held for the whole run.
uint8_t* own_screen_buffer = nullptr;

// screen_buffer is only a second pointer to own_screen_buffer, so one free covers both. With the
// pointers cleared, a second call does nothing.
void release_buffers() {
  satdat_free();
  std::free(own_screen_buffer);
  own_screen_buffer = nullptr;
  screen_buffer = nullptr;
}

// BIOS function 0Fh returns the mode in the low byte and the column count in the high one: 0x5003
// gives mode 3. A mode other than 2, 3 or 7 is replaced by mode 2.
int16_t current_video_mode() {
  uint16_t regs[4] = {0x0F00, 0, 0, 0};
  video_bios(regs);
  int16_t mode = static_cast<int16_t>(regs[0] & 0xFF);
  if (mode == 2 || mode == 3 || mode == 7) return mode;
  uint16_t set[4] = {0x0002, 0, 0, 0};
  video_bios(set);
  return 2;
}

void start_up() {
  own_screen_buffer = static_cast<uint8_t*>(std::malloc(SCREEN_BYTES));
  screen_buffer = own_screen_buffer;
  if (screen_buffer == nullptr) {
    dos_write(STDOUT_HANDLE, "Vidbuf memory allocation error - downlink failed\n");
    end_at_start_up();
  }

  // A missing configuration is no error: the settings in memory are written out as a new file, and
  // setup_needed is left as it was.
  if (dos_file* f = dos_open_read(DAT_FILE)) {
    read_dat(f);
    setup_needed = 0;
  } else if (write_dat() != 0) {
    start_up_failed(DAT_FILE);
  }

  if (!satdat_alloc()) {
    dos_write(STDOUT_HANDLE, "Satellite list memory allocation error - downlink failed\n");
    release_buffers();
    end_at_start_up();
  }
  // Unlike the other data files, this one is not created when absent; the start-up ends here.
  if (dos_file* f = dos_open_read(SAT_FILE)) {
    read_sat_dat(f);
  } else {
    dos_write(STDERR_HANDLE,
              "No satellite list found; run birdgen.com to create, and restart downlink");
    release_buffers();
    end_at_start_up();
  }

  load_help_text();

  int16_t mode = current_video_mode();
  // Mode 7 takes method 2 whatever NOSNOW says; otherwise NOSNOW=TRUE selects 0, and anything else
  // 1.
  video_method = mode == 7 ? 2 : env_equals("NOSNOW", "TRUE") ? 0 : 1;
  palette_select(mode);

  // A fixed zone five hours behind UTC with no daylight-saving part, so the C library adds no
  // summer hour of its own.
  setenv("TZ", "EST5", 1);
  tzset();

  if (env_equals("BLANKER", "FALSE")) blanker_enabled = 0;

  for (int16_t s = 1; s <= SYSTEMS; ++s) {
    if (dos_file* f = dos_open_read(event_file_name(s))) {
      read_events(s, f);
      purge_past_events(s);
    } else if (write_events(s) != 0) {
      start_up_failed(event_file_name(s));
    }
  }

  cursor_show();
  draw_status_frame();
  // The setup menu that a first start opens arrives with the setup screens.
  show_screen_mode(screen_mode);
  show_current_status(1);
  show_current_status(2);
  help_topic = 0;

  system_sem[1] = sem_create(1);
  system_sem[2] = sem_create(1);
  file_sem = sem_create(1);

  proc_resume(proc_create(clock_task, TASK_STACK, CLOCK_PROC));
  proc_resume(proc_create(executor_one, TASK_STACK, EXEC_ONE_PROC));
  proc_resume(proc_create(executor_two, TASK_STACK, EXEC_TWO_PROC));
}

// One file per idle pass, in this order. The flags fall before the write, so
// a change marked while the write's messages show is saved at a later pass.
bool save_one_file() {
  for (int16_t s = 1; s <= SYSTEMS; ++s) {
    // A full write includes record 0, so it settles current_dirty as well and saves a second
    // write.
    if (events_dirty[s]) {
      events_dirty[s] = 0;
      current_dirty[s] = 0;
      if (write_events(s) != 0)
        assert_stop(s == 1 ? "!write_events(1)" : "!write_events(2)", "CTRL", s == 1 ? 859 : 874);
      return true;
    }
    if (current_dirty[s]) {
      current_dirty[s] = 0;
      if (write_currents(s) != 0)
        assert_stop(s == 1 ? "!write_currents(1)" : "!write_currents(2)", "CTRL",
                    s == 1 ? 867 : 882);
      return true;
    }
  }
  if (dat_dirty) {
    dat_dirty = 0;
    if (write_dat() != 0) assert_stop("!write_dat()", "CTRL", 889);
    return true;
  }
  if (satdat_dirty) {
    satdat_dirty = 0;
    if (write_sat_dat() != 0) assert_stop("!write_sat_dat()", "CTRL", 896);
    return true;
  }
  return false;
}

bool anything_dirty() {
  return events_dirty[1] || current_dirty[1] || events_dirty[2] || current_dirty[2] || dat_dirty ||
         satdat_dirty;
}

// The highlight stays on one row while the list scrolls under it: with first at -5 it is on event
// 1.
int16_t highlighted() { return list_first[shown_system] + 6; }

void redraw_screen() { show_screen_mode(screen_mode); }

void toggle_bypass() {
  int16_t s = shown_system;
  int16_t h = highlighted();
  if (h < 1 || h > event_count[s]) return;
  // Only weekly events, whose date is 0, can be bypassed; a one-time event just beeps.
  if (event_table[s][h].date != 0) {
    beep(750, 5);
    return;
  }
  sem_wait(system_sem[s]);
  // An executor may have removed an earlier event while this waited.
  if (h <= event_count[s] && event_table[s][h].date == 0) {
    event_table[s][h].flags ^= EV_BYPASS;
    events_dirty[s] = 1;
    ++save_pending;
  }
  sem_signal(system_sem[s]);
}

// Takes the digit typed after Alt-E: '2' - '0' gives system 2. The dirty flags stay as they are,
// and a failure only beeps, while the background saver stops through assert_stop.
void write_now(uint8_t which) {
  if (which != '1' && which != '2') return;
  if (write_events(static_cast<int16_t>(which - '0')) != 0) error_beep(5);
}

[[noreturn]] void exit_sequence() {
  clear_screen_all();
  // Nothing may draw from satdat once it is freed.
  proc_kill(EXEC_ONE_PROC);
  proc_kill(EXEC_TWO_PROC);
  proc_kill(CLOCK_PROC);
  release_buffers();
  // Cleared again because the other processes could still draw until they were killed.
  clear_screen_all();
  proc_kill(MAIN_PROC);
  for (;;) {
  }
}

void list_key(uint8_t key) {
  int16_t& first = list_first[shown_system];
  int16_t count = event_count[shown_system];
  switch (key) {
    case EXT_HOME:
      first = 1;
      break;
    case EXT_UP:
      // At -5 event 1 is on the highlight, so the list goes no further.
      if (first <= -5) return;
      --first;
      break;
    case EXT_PGUP:
      first -= 13;
      if (first < 1) first = 1;
      break;
    case EXT_END:
      first = count - 12;
      break;
    case EXT_DOWN:
      // Stops once the highlight reaches the last event: with 20 events, first goes no higher than
      // 14.
      if (count - first <= 6) return;
      ++first;
      break;
    case EXT_PGDN:
      if (first + 13 > count - 13) first = count - 13;
      if (first < 1)
        first = 1;
      else
        first += 13;
      break;
  }
  draw_event_list();
}

void command(uint8_t key) {
  switch (key) {
    case EXT_F5:
      toggle_bypass();
      redraw_screen();
      break;
    case EXT_F6:
      manual_operation();
      redraw_screen();
      break;
    case EXT_F8:
      satellite_list_page();
      break;
    case EXT_F10:
      sched_enabled[shown_system] = sched_enabled[shown_system] == 1 ? 0 : 1;
      show_schedule_state();
      break;
    case EXT_ALT_E:
      write_now(read_key());
      break;
    case EXT_ALT_X:
      // Does not return, so no break is needed before the next case.
      exit_sequence();
    case EXT_HOME:
    case EXT_UP:
    case EXT_PGUP:
    case EXT_END:
    case EXT_DOWN:
    case EXT_PGDN:
      list_key(key);
      break;
    case EXT_DEL:
      delete_highlighted();
      break;
    case EXT_SHIFT_F1:
    case EXT_SHIFT_F2:
      shown_system = key == EXT_SHIFT_F1 ? 1 : 2;
      redraw_screen();
      break;
    case EXT_CTRL_F1:
    case EXT_CTRL_F2:
      shown_system = key == EXT_CTRL_F1 ? 1 : 2;
      // Puts the next event on the highlight: event 9 gives first = 3, and 3 + 6 = 9.
      list_first[shown_system] = next_event[shown_system] - 6;
      draw_event_list();
      break;
    default:
      // F1, F2, F4 (LOAD and EDIT), F7 (setup), F9 (help) and Alt-T (time
      // functions) have no screen yet, and no other extended key has a use.
      error_beep(5);
      break;
  }
}
}  // namespace

void main_task_release() { release_buffers(); }

uint8_t wait_key() {
  for (;;) {
    bool wrote = false;
    if (idle_count > SAVE_IDLE_PASSES && save_pending != 0) {
      wrote = save_one_file();
      if (!wrote) {
        // Reached only after a pass that found no flag set, so several dirty files keep the count
        // up until the last is written.
        save_pending = 0;
        // A mark that rose after the look at the flags keeps the saver going.
        if (anything_dirty()) save_pending = 1;
      }
    }
    if (!wrote && list_refresh == 1 && screen_mode == 1 && editor_active == 0 &&
        overlay_active == 0) {
      redraw_screen();
      list_refresh = 0;
    }
    // Looked at after each single write, so a key waits for one file at most.
    if (key_waiting()) break;
  }
  // The key that wakes a blanked screen is still returned and acted on. Clearing idle_count
  // restarts the wait for both the saver and the blanker.
  if (blanker_enabled == 1 && idle_count > BLANK_PASSES) video_on();
  idle_count = 0;
  return read_key();
}

int16_t confirm_yes() {
  cursor_hide();
  show_message(STYLE_ALERT, MSG_DATA_OK);
  uint8_t key = wait_key();
  // An extended key is a no, and its second code goes with it.
  if (key == 0) read_key();
  cursor_show();
  return std::toupper(key) == 'Y' ? 1 : 0;
}

void main_task() {
  start_up();
  for (;;) {
    // Ordinary keys are dropped here. F5, for example, arrives as 0 and then EXT_F5, and only that
    // second code goes to command.
    if (wait_key() != 0) continue;
    command(read_key());
  }
}
