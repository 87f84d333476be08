/*
 * Keeps the configuration in globals and converts it to and from the file image. Systems count
 * from 1 in memory but from 0 in the image, hence the s - 1 in both conversions.
 */
#include "core/config.h"

#include <cstring>

char system_name[SYSTEMS + 1][NAME_LENGTH + 1] = {"", " SYS1 ", " SYS2 "};
sys_config system_config[SYSTEMS + 1] = {{}, DEFAULT_CONFIG, DEFAULT_CONFIG};
int32_t shift_at = 0;
int16_t shift_kind = SHIFT_NONE;
int16_t dst_active = 0;

void config_reset() {
  std::memset(system_name, 0, sizeof system_name);
  // Copies six characters only; the memset above supplies the terminator.
  std::memcpy(system_name[1], " SYS1 ", NAME_LENGTH);
  std::memcpy(system_name[2], " SYS2 ", NAME_LENGTH);
  system_config[0] = {};
  system_config[1] = DEFAULT_CONFIG;
  system_config[2] = DEFAULT_CONFIG;
  shift_at = 0;
  shift_kind = SHIFT_NONE;
  dst_active = 0;
}

dat_record dat_from_config() {
  dat_record dat;
  for (int s = 1; s <= SYSTEMS; ++s) {
    std::memcpy(dat.name[s - 1], system_name[s], NAME_LENGTH);
    dat.config[s - 1] = system_config[s];
  }
  dat.shift_at = shift_at;
  dat.shift_kind = shift_kind;
  dat.dst_active = dst_active;
  return dat;
}

void config_from_dat(const dat_record& dat) {
  for (int s = 1; s <= SYSTEMS; ++s) {
    std::memcpy(system_name[s], dat.name[s - 1], NAME_LENGTH);
    // The image's name fills all six bytes, so the terminator goes in at index 6.
    system_name[s][NAME_LENGTH] = '\0';
    system_config[s] = dat.config[s - 1];
  }
  shift_at = dat.shift_at;
  shift_kind = dat.shift_kind;
  dst_active = dat.dst_active;
}
