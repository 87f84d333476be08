// Code page 437: the PC's character set, as Unicode glyphs.
#pragma once
#include <cstdint>

// The glyph of every byte 0..255, control bytes included (NUL shows as a
// blank), so that no byte of video memory reaches a terminal as a control.
char32_t cp437_glyph(uint8_t byte);

// The glyph of a byte as UTF-8: up to 3 bytes, not NUL-terminated.
struct utf8_glyph {
  char bytes[3];
  uint8_t length;
};
const utf8_glyph& cp437_utf8(uint8_t byte);

// The byte of a typed character: -1 when code page 437 has none. The glyphs
// of the control bytes (0x01-0x1F, 0x7F) are not typed characters and give -1.
int cp437_from_unicode(char32_t ch);
