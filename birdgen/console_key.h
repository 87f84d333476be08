// One key from the operator, without echo.
#pragma once

// The first byte of the next key typed at the terminal (the rest of a key's
// escape sequence is discarded), or, when standard input is not a terminal,
// its next byte. -1 at the end of the input.
int read_one_key();
