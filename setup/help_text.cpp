#include "setup/help_text.h"

#include <cstdlib>

#include "core/datafiles.h"
#include "platform/dos_file.h"

char* help_text = nullptr;
int32_t help_length = 0;
int16_t help_loaded = 0;
int16_t help_topic = 0;

void load_help_text() {
  help_loaded = 0;
  dos_file* f = dos_open_read(HELP_FILE);
  if (f == nullptr) return;
  int32_t size = dos_file_length(f);
  if (size >= 0 && size <= HELP_MAX_BYTES) help_text = static_cast<char*>(std::malloc(size + 1));
  if (help_text != nullptr) {
    int32_t got = dos_file_read(f, help_text, size);
    // Text mode, as the file was written for: a carriage return before a line
    // feed goes, and Ctrl-Z ends the text.
    int32_t n = 0;
    for (int32_t i = 0; i < got; ++i) {
      char c = help_text[i];
      if (c == '\x1A') break;
      if (c == '\r' && i + 1 < got && help_text[i + 1] == '\n') continue;
      help_text[n++] = c;
    }
    help_text[n] = '\0';
    help_length = n;
    help_loaded = 1;
  }
  dos_close(f);
}

void help_text_reset() {
  std::free(help_text);
  help_text = nullptr;
  help_length = 0;
  help_loaded = 0;
  help_topic = 0;
}
