// Text for the host in its code page: Shift_JIS (code page 932), from the
// program's own texts in UTF-8.
#pragma once

#include <cstddef>

// Writes `utf8` into `out` in Shift_JIS: at most `size` - 1 bytes, NUL-ended,
// and never a character cut in two (the text is cut before a character that
// does not fit). ASCII passes as it is. The characters known are the kana,
// the punctuation of Japanese text and the kanji of the program's messages;
// any other character, and a byte that begins no UTF-8 character, is written
// as "?" and counted in `unknown` when given. Returns the bytes written.
std::size_t sjis_from_utf8(char* out, std::size_t size, const char* utf8, int* unknown = nullptr);
