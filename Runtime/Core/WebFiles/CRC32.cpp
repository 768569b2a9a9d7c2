#include "Runtime/Core/WebFiles/CRC32.h"

#include <array>

namespace {

using CRC32Table = std::array<uint32_t, 256>;

CRC32Table BuildCRC32Table() {
  constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;
  CRC32Table table{};
  for (uint32_t i = 0; i < table.size(); ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1u) != 0 ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
    table[i] = value;
  }
  return table;
}

// Built on the first update and kept for the life of the process. Two download threads may make their
// first update at once: a function-local static is initialised exactly once, the other waits.
const CRC32Table& GetCRC32Table() {
  static const CRC32Table table = BuildCRC32Table();
  return table;
}

}  // namespace

uint32_t CRC32Begin() {
  return 0xFFFFFFFFu;
}

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length) {
  const CRC32Table& table = GetCRC32Table();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < length; ++i)
    crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

uint32_t CRC32Finish(uint32_t crc) {
  return ~crc;
}
