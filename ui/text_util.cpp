#include "ui/text_util.h"

#include <cstring>

#include "ui/result_codes.h"

namespace {

int text_length(const char* text) { return static_cast<int>(std::strlen(text)); }

// Length of a text in a buffer of size bytes; size when no terminator lies
// inside it. Reads nothing beyond the buffer.
int bounded_length(const char* text, int size) {
  const void* end = std::memchr(text, '\0', size);
  return end ? static_cast<int>(static_cast<const char*>(end) - text) : size;
}

int leading_run(const char* text, int len, char ch) {
  int n = 0;
  while (n < len && text[n] == ch) ++n;
  return n;
}

int trailing_run(const char* text, int len, char ch) {
  int n = 0;
  while (n < len && text[len - 1 - n] == ch) ++n;
  return n;
}

// Leading blanks go behind the text.
void justify_left(char* text, int len) {
  int lead = leading_run(text, len, ' ');
  if (lead == 0 || lead == len) return;
  std::memmove(text, text + lead, len - lead);
  std::memset(text + len - lead, ' ', lead);
}

// Trailing blanks go in front of the text.
void justify_right(char* text, int len) {
  int trail = trailing_run(text, len, ' ');
  if (trail == 0 || trail == len) return;
  std::memmove(text + trail, text, len - trail);
  std::memset(text, ' ', trail);
}

// Right-justifies, then keeps half of the blanks (rounded down) in front. A
// single spare blank stays in front: half of 1 would leave the text flush left,
// which is no centring either.
void justify_centre(char* text, int len) {
  justify_right(text, len);
  int lead = leading_run(text, len, ' ');
  if (lead < 2 || lead == len) return;
  int keep = lead / 2;
  int shift = lead - keep;
  std::memmove(text + keep, text + lead, len - lead);
  std::memset(text + len - shift, ' ', shift);
}

}  // namespace

int16_t fill_blanks(int16_t mode, char* buffer, int16_t size) {
  if (mode < FILL_EMPTY || mode > FILL_TO_WIDTH || size < 1) return RC_BAD_FILL;
  if (mode == FILL_EMPTY) {
    std::memset(buffer, ' ', size - 1);
    buffer[size - 1] = '\0';
    return RC_OK;
  }
  // Bounded: a buffer without a terminator inside size counts as full.
  int len = bounded_length(buffer, size);
  if (len >= size - 1) return RC_OK;
  if (mode == FILL_TAIL) {
    std::memset(buffer + len + 1, ' ', size - len - 1);
  } else {
    std::memset(buffer + len, ' ', size - 1 - len);
    buffer[size - 1] = '\0';
  }
  return RC_OK;
}

int16_t trim_text(int16_t mode, char* text, char fill) {
  if (mode < TRIM_LEADING || mode > TRIM_BOTH) return RC_OK;
  int len = text_length(text);
  int lead = leading_run(text, len, fill);
  if (lead == len) {
    // Only fill characters: they count as a leading run, not a trailing one.
    if (mode != TRIM_TRAILING) text[0] = '\0';
    return RC_OK;
  }
  int trail = trailing_run(text, len, fill);
  int from = (mode == TRIM_TRAILING) ? 0 : lead;
  int to = (mode == TRIM_LEADING) ? len : len - trail;
  std::memmove(text, text + from, to - from);
  text[to - from] = '\0';
  return RC_OK;
}

int16_t justify_text(int16_t mode, char* text) {
  int len = text_length(text);
  switch (mode) {
    case JUSTIFY_LEFT:
      justify_left(text, len);
      break;
    case JUSTIFY_CENTRE:
      justify_centre(text, len);
      break;
    case JUSTIFY_RIGHT:
      justify_right(text, len);
      break;
    default:
      break;
  }
  return RC_OK;
}

int16_t find_char(const char* text, char ch, int16_t last) {
  int16_t found = 0;
  for (int i = 0; text[i] != '\0'; ++i) {
    if (text[i] != ch) continue;
    found = static_cast<int16_t>(i + 1);
    if (last != 1) break;
  }
  return found;
}

int16_t delete_char(char* text, int16_t pos) {
  int len = text_length(text);
  if (len == 0) return RC_BAD_POSITION;
  if (pos == 0) pos = static_cast<int16_t>(len);
  if (pos < 1 || pos > len) return RC_BAD_POSITION;
  // The terminator moves too.
  std::memmove(text + pos - 1, text + pos, len - pos + 1);
  return RC_OK;
}

int16_t insert_char(char* text, int16_t capacity, char ch, int16_t pos) {
  if (capacity < 0) return RC_BAD_POSITION;
  // Bounded by the buffer: an unterminated one counts as full.
  int len = bounded_length(text, capacity + 1);
  if (len >= capacity) return RC_BAD_POSITION;
  if (pos == 0) pos = static_cast<int16_t>(len + 1);
  if (pos < 1 || pos > len + 1) return RC_BAD_POSITION;
  std::memmove(text + pos, text + pos - 1, len - pos + 2);
  text[pos - 1] = ch;
  return RC_OK;
}

int16_t compare_text(int16_t mode, const char* a, const char* b) {
  if (mode < COMPARE_EXACT || mode > COMPARE_PREFIX_NOCASE) mode = COMPARE_EXACT;
  bool nocase = (mode == COMPARE_EXACT_NOCASE || mode == COMPARE_PREFIX_NOCASE);
  int len_a = text_length(a);
  int len_b = text_length(b);
  // Counting one terminator in makes texts of different lengths differ; a
  // prefix test counts b's characters only, unless b is the longer text.
  int count;
  if ((mode == COMPARE_PREFIX || mode == COMPARE_PREFIX_NOCASE) && len_b <= len_a) {
    count = len_b;
  } else {
    count = (len_a < len_b ? len_a : len_b) + 1;
  }
  for (int i = 0; i < count; ++i) {
    char ca = nocase ? upper_char(a[i]) : a[i];
    char cb = nocase ? upper_char(b[i]) : b[i];
    if (ca != cb) {
      return static_cast<int16_t>(static_cast<unsigned char>(cb) - static_cast<unsigned char>(ca));
    }
  }
  return RC_OK;
}

int16_t copy_char_field(int16_t direction, char* value, char* text) {
  if (direction == 1) {
    text[0] = *value;
    text[1] = '\0';
  } else {
    *value = text[0];
  }
  return RC_OK;
}
