#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"

// Inputs for the kernel tests: deterministic random data, and an output buffer followed by guard bytes that
// show whether a kernel wrote past its last record.
namespace KernelTestData {

inline float RandomFloat(std::mt19937& random) {
  return std::uniform_real_distribution<float>(-8.0f, 8.0f)(random);
}

// A buffer of random floats (every 4-byte slot holds one), so any field at a 4-byte offset is a float.
inline std::vector<uint8_t> RandomFloatBytes(size_t bytes, std::mt19937& random) {
  std::vector<uint8_t> data(bytes);
  for (size_t offset = 0; offset + 4 <= bytes; offset += 4) {
    const float value = RandomFloat(random);
    std::memcpy(data.data() + offset, &value, 4);
  }
  return data;
}

inline Matrix4x4f RandomMatrix(std::mt19937& random) {
  Matrix4x4f m;
  for (float& element : m.m_Data)
    element = RandomFloat(random);
  return m;
}

// Skinning influence records for bonesPerVertex 1 (an int32 index), 2 or 4 (the weights, then the int32
// indices): weights in [0, 1), indices below boneCount.
inline std::vector<uint8_t> RandomInfluences(int bonesPerVertex, size_t count, int boneCount,
                                             std::mt19937& random) {
  const size_t recordBytes = bonesPerVertex == 1 ? 4 : 8 * static_cast<size_t>(bonesPerVertex);
  const size_t indicesOffset = bonesPerVertex == 1 ? 0 : 4 * static_cast<size_t>(bonesPerVertex);
  std::vector<uint8_t> influences(count * recordBytes);
  std::uniform_real_distribution<float> weight(0.0f, 1.0f);
  std::uniform_int_distribution<int32_t> bone(0, boneCount - 1);
  for (size_t v = 0; v < count; ++v) {
    uint8_t* record = influences.data() + v * recordBytes;
    for (size_t b = 0; b < static_cast<size_t>(bonesPerVertex); ++b) {
      const float w = weight(random);
      const int32_t index = bone(random);
      if (bonesPerVertex > 1) std::memcpy(record + 4 * b, &w, 4);
      std::memcpy(record + indicesOffset + 4 * b, &index, 4);
    }
  }
  return influences;
}

class GuardedOutput {
 public:
  static constexpr uint8_t kGuard = 0xCD;
  static constexpr size_t kGuardBytes = 64;

  explicit GuardedOutput(size_t bytes) : m_Bytes(bytes), m_Data(bytes + kGuardBytes, kGuard) {}

  uint8_t* Data() { return m_Data.data(); }
  std::vector<uint8_t> Written() const { return {m_Data.begin(), m_Data.begin() + GuardStart()}; }
  bool GuardIntact() const {
    return std::all_of(m_Data.begin() + GuardStart(), m_Data.end(), [](uint8_t b) { return b == kGuard; });
  }

 private:
  std::ptrdiff_t GuardStart() const { return static_cast<std::ptrdiff_t>(m_Bytes); }

  size_t m_Bytes;
  std::vector<uint8_t> m_Data;
};

}  // namespace KernelTestData
