#pragma once

#include <cstddef>
#include <string>

// Text conversion between the engine's UTF-8 and the UTF-16 of scripts, fonts and the GUI.
//
// UTF-8 input is validated as the Unicode standard defines it: lead bytes C0, C1 and above F4 are refused,
// continuation bytes must lie in 80..BF, and the second byte after E0, ED, F0 and F4 is narrowed so that
// over-long forms, encoded surrogates and values past U+10FFFF are refused too. A refused input converts to
// nothing (false, count 0): text that is not UTF-8 never reaches the engine half-converted.
//
// UTF-16 input is never refused: a surrogate pair becomes one four-byte sequence and an unpaired surrogate
// keeps its own value as a three-byte sequence, so the number of code points is kept.

// output holds at least `length` units (no byte yields more than one unit). On success count is the number
// of units written; on failure it is 0.
bool ConvertUTF8toUTF16(const char* source, size_t length, char16_t* output, size_t& count);
// The same into a string, which is cleared when the input is refused.
bool ConvertUTF8toUTF16(const char* source, size_t length, std::u16string& output);

// output holds at least 4 × `count` bytes; bytes is the number written. Always true.
bool ConvertUTF16toUTF8(const char16_t* source, size_t count, char* output, size_t& bytes);
bool ConvertUTF16toUTF8(const char16_t* source, size_t count, std::string& output);
