// The code page 437 glyphs the terminal shows and the bytes typed characters
// become.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string utf8_of(uint8_t b) {
  const utf8_glyph& g = cp437_utf8(b);
  // The explicit length makes the string exactly g.length bytes, with no need for a terminator.
  return std::string(g.bytes, g.length);
}

TEST(Cp437, GlyphsOfControlAndGraphicBytes) {
  struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0A, "◙"},      {0x0D, "♪"}, {0x10, "►"},
      {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "}, {'A', "A"},       {0x7F, "⌂"}, {0x80, "Ç"},
      {0xAF, "»"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"},      {0xCD, "═"}, {0xDB, "█"},
      {0xE1, "ß"}, {0xF8, "°"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  // The cast to int makes a failure print the byte's number, not a raw character.
  for (const auto& c : cases) EXPECT_EQ(utf8_of(c.byte), c.utf8) << "byte " << int(c.byte);
}

TEST(Cp437, NoByteIsSentAsAControlCharacter) {
  // An int counter reaches 256 and ends the loop; a uint8_t would wrap from 255 to 0.
  for (int b = 0; b < 256; ++b) {
    char32_t g = cp437_glyph(static_cast<uint8_t>(b));
    // Rules out 0x00-0x1F and 0x7F-0x9F; U+00A0, the glyph of byte 0xFF, just passes.
    EXPECT_TRUE(g >= 0x20 && !(g >= 0x7F && g < 0xA0)) << "byte " << b;
  }
}

TEST(Cp437, EveryGraphicGlyphTypesBackAsItsByte) {
  // Starts at 0x20 because byte 0x00 also shows as a space, and a space can type back as only one
  // byte.
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(b))), b) << "byte " << b;
  }
  EXPECT_EQ(cp437_from_unicode(U'☺'), -1);  // the glyph of a control byte
  // The euro sign is not in code page 437; -1 lies outside 0..255, so it cannot be mistaken for a
  // byte.
  EXPECT_EQ(cp437_from_unicode(U'€'), -1);
}
}  // namespace
