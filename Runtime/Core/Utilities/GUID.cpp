#include "Runtime/Core/Utilities/GUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

#include "Runtime/Core/Log/Log.h"

namespace {

// The kernel's random source; blocks only until it is seeded at boot.
void FillRandomBytes(uint8_t* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got > 0) {
      filled += static_cast<size_t>(got);
    } else {
      ORVEX_ASSERT(got < 0 && errno == EINTR);
    }
  }
}

uint32_t LittleEndianWord(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

void GenerateGUID(GUID& guid) {
  uint8_t bytes[16];
  FillRandomBytes(bytes, sizeof(bytes));
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1 (RFC 4122)
  for (size_t i = 0; i < 4; ++i)
    guid.data[i] = LittleEndianWord(bytes + 4 * i);
}

std::string GUIDToString(const GUID& guid) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (uint32_t word : guid.data)
    for (int nibble = 0; nibble < 8; ++nibble)
      text += kDigits[(word >> (4 * nibble)) & 0xF];
  return text;
}
