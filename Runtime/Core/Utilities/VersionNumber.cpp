#include "Runtime/Core/Utilities/VersionNumber.h"

#include "Runtime/Core/Utilities/Word.h"

namespace {

constexpr uint32_t kReleaseTypeFinal = 0x8;

uint32_t ReleaseTypeCode(char c) {
  switch (c) {
    case 'd':
    case 'D':
      return 0x2;
    case 'a':
    case 'A':
      return 0x4;
    case 'b':
    case 'B':
      return 0x6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
      return kReleaseTypeFinal;
    case 'p':
    case 'P':
      return 0xA;
    default:
      return 0;
  }
}

// Each field holds one decimal digit; characters that are not digits still land in it modulo 10.
uint32_t Digit(char c) {
  return static_cast<uint32_t>(static_cast<unsigned char>(c) - '0') % 10;
}

struct VersionFields {
  uint32_t major = 0, minor = 0, fix = 0, releaseType = kReleaseTypeFinal, releaseNumber = 0;
};

// Wherever the text ends early, the fields not yet read keep their defaults (0, release type final).
VersionFields ParseVersion(const char* p) {
  VersionFields v;
  v.major = Digit(*p++);
  // A second major digit is taken only from '0' to '8'.
  if (*p >= '0' && *p <= '8') v.major = v.major * 10 + Digit(*p++);
  if (*p == '.') {
    if (p[1] == '\0') return v;
    v.minor = Digit(p[1]);
    p += 2;
    if (*p == '.') {
      if (p[1] == '\0') return v;
      v.fix = Digit(p[1]);
      p += 2;
    }
  }
  if (*p == '\0') return v;
  v.releaseType = ReleaseTypeCode(*p++);
  for (int i = 0; i < 3 && IsDigit(*p); ++i)
    v.releaseNumber = v.releaseNumber * 10 + Digit(*p++);
  return v;
}

}  // namespace

uint32_t VersionStringToNumber(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  const VersionFields v = ParseVersion(text);
  return (v.major / 10 % 10) << 28 | (v.major % 10) << 24 | (v.minor % 10) << 20 | (v.fix % 10) << 16 |
         v.releaseType << 12 | (v.releaseNumber / 100 % 10) << 8 | (v.releaseNumber / 10 % 10) << 4 |
         (v.releaseNumber % 10);
}
