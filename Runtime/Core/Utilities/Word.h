#pragma once

#include <cstddef>
#include <string>

// C-string comparison, number conversion and hexadecimal text. Locale-independent: only 'A'-'Z' fold.

// The first strlen(prefix) characters of text equal prefix, byte for byte.
bool StrBeginsWith(const char* text, const char* prefix);

// ASCII only, whatever the locale.
inline char ToLowerASCII(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// Case-insensitive for 'A'-'Z' only; the difference of the first differing folded characters (as signed
// chars), 0 when equal.
int StrICmp(const char* a, const char* b);
// Byte-wise; the difference of the first differing bytes, 0 when equal.
int StrCmp(const char* a, const char* b);

// Decimal conversion with atol's rules; values beyond the 32-bit range saturate.
int StringToInt(const char* text);
std::string IntToString(int value);
// Optional sign, digits, optionally '.' and digits, accumulated in double precision. charactersRead, when
// given, receives the number of characters consumed (a '.' with no digits after it included).
float StringToFloat(const char* text, int* charactersRead = nullptr);

std::string StringConcatCharPtrs(const char* a, const char* b);
std::string StringConcatStringCharPtr(const std::string& a, const char* b);

// Two lowercase hex digits per byte, high nibble first.
std::string BytesToHexString(const void* bytes, size_t count);
// Reads 2*count hex digits (either case) into count bytes. Other characters are not rejected: they give
// meaningless nibbles, never a fault.
void HexStringToBytes(const char* hex, size_t count, void* bytes);
