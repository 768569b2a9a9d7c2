#include "Runtime/Core/Utilities/Word.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint8_t HexNibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  return static_cast<uint8_t>((ToLowerASCII(c) - 'a' + 10) & 0xF);
}

}  // namespace

bool StrBeginsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int StrICmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const signed char ca = static_cast<signed char>(ToLowerASCII(*a));
    const signed char cb = static_cast<signed char>(ToLowerASCII(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

int StrCmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(*a);
    const unsigned char cb = static_cast<unsigned char>(*b);
    if (ca != cb || ca == 0) return ca - cb;
  }
}

int StringToInt(const char* text) {
  // atol on the engine's 32-bit target: long is 32 bits wide, so out-of-range text saturates there.
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string IntToString(int value) {
  char buffer[255];
  std::snprintf(buffer, sizeof(buffer), "%i", value);
  return buffer;
}

float StringToFloat(const char* text, int* charactersRead) {
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  double value = 0.0;
  while (IsDigit(*p))
    value = value * 10.0 + (*p++ - '0');
  if (*p == '.') {
    ++p;
    double scale = 0.1;
    for (; IsDigit(*p); ++p, scale *= 0.1)
      value += (*p - '0') * scale;
  }
  if (charactersRead != nullptr) *charactersRead = static_cast<int>(p - text);
  return static_cast<float>(negative ? -value : value);
}

std::string StringConcatCharPtrs(const char* a, const char* b) {
  const size_t lengthA = std::strlen(a);
  const size_t lengthB = std::strlen(b);
  std::string result;
  result.reserve(lengthA + lengthB);
  result.append(a, lengthA).append(b, lengthB);
  return result;
}

std::string StringConcatStringCharPtr(const std::string& a, const char* b) {
  const size_t lengthB = std::strlen(b);
  std::string result;
  result.reserve(a.size() + lengthB);
  result.append(a).append(b, lengthB);
  return result;
}

std::string BytesToHexString(const void* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  std::string result(count * 2, '\0');
  for (size_t i = 0; i < count; ++i) {
    result[2 * i] = kDigits[in[i] >> 4];
    result[2 * i + 1] = kDigits[in[i] & 0xF];
  }
  return result;
}

void HexStringToBytes(const char* hex, size_t count, void* bytes) {
  uint8_t* out = static_cast<uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>(HexNibble(hex[2 * i]) << 4 | HexNibble(hex[2 * i + 1]));
}
