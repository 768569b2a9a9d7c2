#include "Runtime/Core/Utilities/Hash.h"

namespace {

constexpr uint32_t kMurmur2Multiplier = 0x5BD1E995u;
constexpr int kMurmur2Shift = 24;
constexpr uint64_t kMurmur64Multiplier = 0xC6A4A7935BD1E995ull;
constexpr int kMurmur64Shift = 47;

// Builds words from bytes explicitly so the result does not depend on the machine's byte order.
uint32_t ReadLittleEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint64_t ReadLittleEndian64(const unsigned char* bytes) {
  return uint64_t(ReadLittleEndian32(bytes)) | uint64_t(ReadLittleEndian32(bytes + 4)) << 32;
}

void MixMurmur2(uint32_t& h, uint32_t k) {
  k *= kMurmur2Multiplier;
  k ^= k >> kMurmur2Shift;
  k *= kMurmur2Multiplier;
  h = (h * kMurmur2Multiplier) ^ k;
}

}  // namespace

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint32_t h = seed;
  size_t remaining = length;
  for (; remaining >= 4; remaining -= 4, bytes += 4)
    MixMurmur2(h, ReadLittleEndian32(bytes));

  uint32_t tail = 0;
  for (size_t i = remaining; i > 0; --i)
    tail = tail << 8 | bytes[i - 1];
  MixMurmur2(h, tail);
  // The length is mixed in as a 32-bit word, as on the device the engine was written for.
  MixMurmur2(h, static_cast<uint32_t>(length));

  h ^= h >> 13;
  h *= kMurmur2Multiplier;
  h ^= h >> 15;
  return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint32_t seedLow, uint32_t seedHigh) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const uint64_t seed = uint64_t(seedHigh) << 32 | seedLow;
  uint64_t h = seed ^ (uint64_t(length) * kMurmur64Multiplier);

  const size_t wholeWords = length / 8;
  for (size_t i = 0; i < wholeWords; ++i, bytes += 8) {
    uint64_t k = ReadLittleEndian64(bytes);
    k *= kMurmur64Multiplier;
    k ^= k >> kMurmur64Shift;
    k *= kMurmur64Multiplier;
    h ^= k;
    h *= kMurmur64Multiplier;
  }

  const size_t tailLength = length & 7;
  if (tailLength != 0) {
    uint64_t tail = 0;
    for (size_t i = tailLength; i > 0; --i)
      tail = tail << 8 | bytes[i - 1];
    h ^= tail;
    h *= kMurmur64Multiplier;
  }

  h ^= h >> kMurmur64Shift;
  h *= kMurmur64Multiplier;
  h ^= h >> kMurmur64Shift;
  return h;
}
