#include "ui/text_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ui/result_codes.h"

namespace {

// Buffers are framed by '#' bytes so that a write beyond the size shows up.
constexpr int FRAME = 12;

std::string framed(const std::string& bytes) {
  std::string buf(FRAME, '#');
  buf.replace(0, bytes.size(), bytes);
  return buf;
}

// ---- fill_blanks ----

struct fill_case {
  int16_t mode;
  std::string before;  // bytes at the start of the buffer, terminator included
  int16_t size;
  int16_t rc;
  std::string after;  // the whole framed buffer afterwards
};

TEST(FillBlanks, ModesAndSizes) {
  const std::string ab("AB\0xyzw", 7);  // the w lies beyond size 6
  const fill_case cases[] = {
      // Mode 1 empties a field buffer to size - 1 blanks.
      {1, "", 1, RC_OK, framed(std::string("\0", 1))},
      {1, "", 5, RC_OK, framed(std::string("    \0", 5))},
      {1, "ABCDEFG", 4, RC_OK, framed(std::string("   \0EFG", 7))},
      // Mode 2 blanks behind the terminator, up to the last byte of size.
      {2, ab, 6, RC_OK, framed(std::string("AB\0   w", 7))},
      {2, std::string("ABCDE\0x", 7), 6, RC_OK, framed(std::string("ABCDE\0x", 7))},
      {2, std::string("ABCDEFG\0", 8), 6, RC_OK, framed(std::string("ABCDEFG\0", 8))},
      // Mode 3 pads to size - 1 characters.
      {3, ab, 6, RC_OK, framed(std::string("AB   \0w", 7))},
      {3, std::string("\0", 1), 3, RC_OK, framed(std::string("  \0", 3))},
      {3, std::string("ABCDE\0", 6), 6, RC_OK, framed(std::string("ABCDE\0", 6))},
      {3, std::string("ABCDEFG\0", 8), 6, RC_OK, framed(std::string("ABCDEFG\0", 8))},
      {3, std::string("\0", 1), 1, RC_OK, framed(std::string("\0", 1))},
      // Refused arguments change nothing.
      {0, ab, 6, RC_BAD_FILL, framed(ab)},
      {4, ab, 6, RC_BAD_FILL, framed(ab)},
      {-1, ab, 6, RC_BAD_FILL, framed(ab)},
      {1, ab, 0, RC_BAD_FILL, framed(ab)},
      {3, ab, -2, RC_BAD_FILL, framed(ab)},
  };
  for (const auto& c : cases) {
    std::string buf = framed(c.before);
    EXPECT_EQ(fill_blanks(c.mode, buf.data(), c.size), c.rc)
        << "mode " << c.mode << " size " << c.size;
    EXPECT_EQ(buf, c.after) << "mode " << c.mode << " size " << c.size;
  }
}

TEST(FillBlanks, UnterminatedBufferCountsAsFull) {
  // Exactly size bytes and no terminator: nothing may be read or written past
  // them (the sanitizer build watches the heap block's edge).
  for (int16_t mode : {2, 3}) {
    std::vector<char> buf(5, 'X');
    EXPECT_EQ(fill_blanks(mode, buf.data(), 5), RC_OK);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "XXXXX");
  }
}

// ---- trim_text ----

struct trim_case {
  int16_t mode;
  const char* before;
  char fill;
  const char* after;
};

TEST(TrimText, Modes) {
  const trim_case cases[] = {
      {3, "  AB ", ' ', "AB"},
      {1, "  AB ", ' ', "AB "},
      {2, "  AB ", ' ', "  AB"},
      {3, "A  B", ' ', "A  B"},  // inner blanks stay
      {3, "AB", ' ', "AB"},
      {3, "**12*", '*', "12"},
      {3, "  12  ", '*', "  12  "},
      // A text of fill characters only.
      {1, "   ", ' ', ""},
      {3, "   ", ' ', ""},
      {2, "   ", ' ', "   "},  // no trailing run without other characters
      {3, "", ' ', ""},
      // Other modes change nothing.
      {0, " A ", ' ', " A "},
      {4, " A ", ' ', " A "},
      {-1, "   ", ' ', "   "},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::strcpy(buf, c.before);
    EXPECT_EQ(trim_text(c.mode, buf, c.fill), RC_OK);
    EXPECT_STREQ(buf, c.after) << "mode " << c.mode << " on \"" << c.before << "\"";
  }
}

// ---- justify_text ----

struct justify_case {
  int16_t mode;
  const char* before;
  const char* after;
};

TEST(JustifyText, Modes) {
  const justify_case cases[] = {
      {3, "AB  ", "  AB"},
      {3, " A B ", "  A B"},
      {1, "  AB", "AB  "},
      {1, " A B ", "A B  "},
      {2, "AB   ", " AB  "},
      {2, "ABCDEF   ", " ABCDEF  "},
      {2, "   AB    ", "   AB    "},  // 7 blanks: 3 in front
      {2, "  AB", " AB "},
      {2, "AB ", " AB"},  // a single spare blank stays in front
      {2, "AB", "AB"},
      {2, "    ", "    "},
      {1, "    ", "    "},
      {3, "", ""},
      {0, " AB", " AB"},
      {4, "AB ", "AB "},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::strcpy(buf, c.before);
    EXPECT_EQ(justify_text(c.mode, buf), RC_OK);
    EXPECT_STREQ(buf, c.after) << "mode " << c.mode << " on \"" << c.before << "\"";
  }
}

// ---- find_char ----

// "??/" would read as a trigraph to the compiler's warnings.
constexpr char DATE_TEMPLATE[] = "?\?/?\?/??";

struct find_case {
  const char* text;
  char ch;
  int16_t last;
  int16_t pos;
};

TEST(FindChar, FirstAndLast) {
  const find_case cases[] = {
      {"??:??", ':', 0, 3},
      {DATE_TEMPLATE, '?', 1, 8},
      {DATE_TEMPLATE, '?', 0, 1},
      {DATE_TEMPLATE, '/', 1, 6},
      {DATE_TEMPLATE, '/', 0, 3},
      {"abca", 'a', 5, 1},  // other values of last count as 0
      {"abca", 'a', -1, 1},
      {"abc", 'x', 0, 0},
      {"abc", 'x', 1, 0},
      {"", 'a', 0, 0},
      {"", 'a', 1, 0},
      {"abc", '\0', 0, 0},  // the terminator is no character of the text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_char(c.text, c.ch, c.last), c.pos)
        << "'" << c.ch << "' in \"" << c.text << "\" last " << c.last;
  }
}

// ---- delete_char ----

struct delete_case {
  const char* before;
  int16_t pos;
  int16_t rc;
  const char* after;
};

TEST(DeleteChar, PositionsAndErrors) {
  const delete_case cases[] = {
      {"ABC", 0, RC_OK, "AB"},  // 0 means the last character
      {"ABC", 1, RC_OK, "BC"},
      {"ABC", 2, RC_OK, "AC"},
      {"ABC", 3, RC_OK, "AB"},
      {"A", 0, RC_OK, ""},
      {"ABC", 4, RC_BAD_POSITION, "ABC"},
      {"ABC", -1, RC_BAD_POSITION, "ABC"},
      {"", 0, RC_BAD_POSITION, ""},
      {"", 1, RC_BAD_POSITION, ""},
  };
  for (const auto& c : cases) {
    std::string buf = framed(std::string(c.before) + '\0');
    EXPECT_EQ(delete_char(buf.data(), c.pos), c.rc) << "\"" << c.before << "\" pos " << c.pos;
    EXPECT_STREQ(buf.c_str(), c.after);
    size_t used = std::strlen(c.before) + 1;
    EXPECT_EQ(buf.substr(used), std::string(FRAME - used, '#'))
        << "\"" << c.before << "\" pos " << c.pos;
  }
}

// ---- insert_char ----

struct insert_case {
  const char* before;
  int16_t capacity;
  int16_t pos;
  int16_t rc;
  const char* after;
};

TEST(InsertChar, PositionsCapacityAndErrors) {
  const insert_case cases[] = {
      {"ABC", 3, 0, RC_BAD_POSITION, "ABC"},  // full
      {"ABC", 3, 2, RC_BAD_POSITION, "ABC"},
      {"AB", 3, 0, RC_OK, "ABX"},  // 0 appends
      {"AB", 3, 1, RC_OK, "XAB"},
      {"AB", 3, 2, RC_OK, "AXB"},
      {"AB", 3, 3, RC_OK, "ABX"},
      {"AB", 3, 4, RC_BAD_POSITION, "AB"},
      {"AB", 3, -1, RC_BAD_POSITION, "AB"},
      {"", 1, 0, RC_OK, "X"},
      {"", 1, 1, RC_OK, "X"},
      {"", 1, 2, RC_BAD_POSITION, ""},
      {"", 0, 0, RC_BAD_POSITION, ""},
      {"", -1, 0, RC_BAD_POSITION, ""},
  };
  for (const auto& c : cases) {
    // The buffer is capacity + 1 bytes; the frame beyond must stay.
    std::string buf = framed(std::string(c.before) + '\0');
    EXPECT_EQ(insert_char(buf.data(), c.capacity, 'X', c.pos), c.rc)
        << "\"" << c.before << "\" capacity " << c.capacity << " pos " << c.pos;
    EXPECT_STREQ(buf.c_str(), c.after);
    size_t used = std::max<size_t>(std::strlen(c.before), std::strlen(c.after)) + 1;
    EXPECT_EQ(buf.substr(used), std::string(FRAME - used, '#'));
  }
}

TEST(InsertChar, UnterminatedBufferCountsAsFull) {
  std::vector<char> buf(4, 'A');  // capacity 3: 4 bytes, none of them a terminator
  EXPECT_EQ(insert_char(buf.data(), 3, 'X', 1), RC_BAD_POSITION);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "AAAA");
}

// ---- compare_text ----

struct compare_case {
  int16_t mode;
  const char* a;
  const char* b;
  int16_t result;
};

TEST(CompareText, ExactAndPrefixWithAndWithoutCase) {
  const compare_case cases[] = {
      // Whole texts.
      {1, "abc", "abc", 0},
      {1, "abc", "abd", 'd' - 'c'},
      {1, "abd", "abc", 'c' - 'd'},
      {1, "ab", "abc", 'c'},  // a's terminator takes part
      {1, "abc", "ab", -'c'},
      {1, "ABC", "abc", 'a' - 'A'},
      {1, "", "", 0},
      {2, "ABC", "abc", 0},
      {2, "abc", "ABD", 'D' - 'C'},  // the upper-case forms' difference
      {2, "", "a", 'A'},
      // b a prefix of a.
      {4, "MONDAY 07/04/89", "Mon", 0},
      {4, "MON", "Monday", 'D'},  // b longer: never a match
      {3, "Monday", "Mon", 0},
      {3, "MONDAY", "Mon", 'o' - 'O'},
      {3, "abc", "", 0},
      {3, "abc", "abc", 0},
      {3, "ab", "abc", 'c'},
      // Modes outside 1..4 compare whole texts with case.
      {0, "ABC", "abc", 'a' - 'A'},
      {5, "abc", "ab", -'c'},
      {-3, "Mon", "Mon", 0},
      // Bytes of the upper half count as 128..255 and keep their case.
      {1, "\x80", "\x81", 1},
      {1, "a", "\xE9", 0xE9 - 'a'},
      {2, "\xE9", "\xC9", 0xC9 - 0xE9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_text(c.mode, c.a, c.b), c.result)
        << "mode " << c.mode << " a \"" << c.a << "\" b \"" << c.b << "\"";
  }
}

// ---- copy_char_field ----

TEST(CopyCharField, BothDirections) {
  char value = 'K';
  char text[4] = {'x', 'y', 'z', '\0'};
  EXPECT_EQ(copy_char_field(1, &value, text), RC_OK);
  EXPECT_STREQ(text, "K");
  EXPECT_EQ(text[2], 'z');  // nothing beyond the one-character text

  for (int16_t direction : {0, 2, -1}) {
    char from[] = "CB";
    value = '?';
    EXPECT_EQ(copy_char_field(direction, &value, from), RC_OK);
    EXPECT_EQ(value, 'C') << "direction " << direction;
    EXPECT_STREQ(from, "CB");
  }
}

}  // namespace
