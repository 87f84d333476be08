// Small routines on NUL-terminated texts shared by the field editor, the typed
// fields and the screens. Positions are 1-based; 0 means "none" or "at the end"
// as stated per routine. Nothing here draws.
#pragma once
#include <cstdint>

// Modes of fill_blanks.
inline constexpr int16_t FILL_EMPTY = 1;     // size - 1 blanks and a terminator
inline constexpr int16_t FILL_TAIL = 2;      // blank the bytes behind the terminator
inline constexpr int16_t FILL_TO_WIDTH = 3;  // pad the text with blanks to size - 1

// Modes of trim_text.
inline constexpr int16_t TRIM_LEADING = 1;
inline constexpr int16_t TRIM_TRAILING = 2;
inline constexpr int16_t TRIM_BOTH = 3;

// Modes of justify_text.
inline constexpr int16_t JUSTIFY_LEFT = 1;
inline constexpr int16_t JUSTIFY_CENTRE = 2;
inline constexpr int16_t JUSTIFY_RIGHT = 3;

// Modes of compare_text; any other mode counts as COMPARE_EXACT.
inline constexpr int16_t COMPARE_EXACT = 1;
inline constexpr int16_t COMPARE_EXACT_NOCASE = 2;
inline constexpr int16_t COMPARE_PREFIX = 3;  // b is a prefix of a
inline constexpr int16_t COMPARE_PREFIX_NOCASE = 4;

// size counts the bytes of buffer including the terminator; no byte at or
// beyond size is read or written. 0, or RC_BAD_FILL for a mode outside 1..3 or
// a size below 1.
int16_t fill_blanks(int16_t mode, char* buffer, int16_t size);

// Removes the leading and/or trailing run of fill; the rest moves to the front.
// Other modes change nothing. Always 0.
int16_t trim_text(int16_t mode, char* text, char fill);

// Moves the leading or trailing blanks within the text's own length. Other
// modes change nothing. Always 0.
int16_t justify_text(int16_t mode, char* text);

// Position of the first ch (last 1: of the last ch; other values count as 0),
// 0 when ch does not occur.
int16_t find_char(const char* text, char ch, int16_t last);

// Removes the character at pos (0: the last one). RC_BAD_POSITION for the empty
// text or a position outside 1..length.
int16_t delete_char(char* text, int16_t pos);

// Inserts ch at pos (0: append). capacity counts characters: the buffer holds
// capacity + 1 bytes. RC_BAD_POSITION when the text is full or pos lies outside
// 1..length + 1.
int16_t insert_char(char* text, int16_t capacity, char ch, int16_t pos);

// 0 when the texts match in the mode's sense, else b's character minus a's at
// the first difference (bytes taken as 0..255, upper-cased in the nocase modes).
int16_t compare_text(int16_t mode, const char* a, const char* b);

// Direction 1: text (2 bytes at least) becomes the one-character text of
// *value. Any other direction: *value becomes the text's first character.
// Always 0.
int16_t copy_char_field(int16_t direction, char* value, char* text);

// Upper case of a byte in the PC character set: only a..z change, whatever the
// host's locale says.
inline char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
