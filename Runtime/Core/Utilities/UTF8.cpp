#include "Runtime/Core/Utilities/UTF8.h"

#include <cstdint>

namespace {

constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;

// The length of the sequence a lead byte starts and the bits it contributes; 0 for a byte that cannot lead.
struct LeadByte {
  int length;
  char32_t bits;
};

LeadByte DecodeLeadByte(uint8_t byte) {
  if (byte < 0x80) return {1, byte};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, char32_t(byte & 0x1F)};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, char32_t(byte & 0x0F)};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, char32_t(byte & 0x07)};
  return {0, 0};
}

// The range the byte after a lead byte must lie in: narrower after E0 (over-long), ED (surrogates), F0
// (over-long) and F4 (beyond U+10FFFF).
bool IsValidSecondByte(uint8_t lead, uint8_t byte) {
  switch (lead) {
    case 0xE0:
      return byte >= 0xA0 && byte <= 0xBF;
    case 0xED:
      return byte >= 0x80 && byte <= 0x9F;
    case 0xF0:
      return byte >= 0x90 && byte <= 0xBF;
    case 0xF4:
      return byte >= 0x80 && byte <= 0x8F;
    default:
      return byte >= 0x80 && byte <= 0xBF;
  }
}

// Reads one code point at position; false for a malformed or truncated sequence.
bool DecodeCodePoint(const uint8_t* bytes, size_t length, size_t& position, char32_t& codePoint) {
  const uint8_t lead = bytes[position];
  const LeadByte decoded = DecodeLeadByte(lead);
  if (decoded.length == 0 || length - position < size_t(decoded.length)) return false;
  codePoint = decoded.bits;
  for (int i = 1; i < decoded.length; ++i) {
    const uint8_t byte = bytes[position + size_t(i)];
    const bool valid = i == 1 ? IsValidSecondByte(lead, byte) : (byte >= 0x80 && byte <= 0xBF);
    if (!valid) return false;
    codePoint = (codePoint << 6) | char32_t(byte & 0x3F);
  }
  position += size_t(decoded.length);
  return true;
}

size_t EncodeUTF8(char32_t codePoint, char* output) {
  if (codePoint < 0x80) {
    output[0] = char(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    output[0] = char(0xC0 | (codePoint >> 6));
    output[1] = char(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    output[0] = char(0xE0 | (codePoint >> 12));
    output[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
    output[2] = char(0x80 | (codePoint & 0x3F));
    return 3;
  }
  output[0] = char(0xF0 | (codePoint >> 18));
  output[1] = char(0x80 | ((codePoint >> 12) & 0x3F));
  output[2] = char(0x80 | ((codePoint >> 6) & 0x3F));
  output[3] = char(0x80 | (codePoint & 0x3F));
  return 4;
}

}  // namespace

bool ConvertUTF8toUTF16(const char* source, size_t length, char16_t* output, size_t& count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(source);
  size_t written = 0;
  size_t position = 0;
  while (position < length) {
    char32_t codePoint = 0;
    if (!DecodeCodePoint(bytes, length, position, codePoint)) {
      count = 0;
      return false;
    }
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      output[written++] = char16_t(kFirstSurrogate + (codePoint >> 10));
      output[written++] = char16_t(kFirstLowSurrogate + (codePoint & 0x3FF));
    } else {
      output[written++] = char16_t(codePoint);
    }
  }
  count = written;
  return true;
}

bool ConvertUTF8toUTF16(const char* source, size_t length, std::u16string& output) {
  output.resize(length);
  size_t count = 0;
  const bool converted = ConvertUTF8toUTF16(source, length, output.data(), count);
  output.resize(count);
  return converted;
}

bool ConvertUTF16toUTF8(const char16_t* source, size_t count, char* output, size_t& bytes) {
  size_t written = 0;
  for (size_t i = 0; i < count; ++i) {
    char32_t codePoint = source[i];
    const bool highSurrogate = codePoint >= kFirstSurrogate && codePoint < kFirstLowSurrogate;
    if (highSurrogate && i + 1 < count && source[i + 1] >= kFirstLowSurrogate &&
        source[i + 1] <= kLastSurrogate) {
      codePoint = 0x10000 + ((codePoint - kFirstSurrogate) << 10) + (source[i + 1] - kFirstLowSurrogate);
      ++i;
    }
    written += EncodeUTF8(codePoint, output + written);
  }
  bytes = written;
  return true;
}

bool ConvertUTF16toUTF8(const char16_t* source, size_t count, std::string& output) {
  output.resize(count * 4);
  size_t bytes = 0;
  const bool converted = ConvertUTF16toUTF8(source, count, output.data(), bytes);
  output.resize(bytes);
  return converted;
}
