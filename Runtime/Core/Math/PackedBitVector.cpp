#include "Runtime/Core/Math/PackedBitVector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Quaternion.h"

namespace {

constexpr int kMaxBitSize = 32;

uint32_t MaxValueOfBits(int bits) {
  return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

size_t BytesForBits(uint64_t bits) {
  return size_t((bits + 7) / 8);
}

// Appends values least significant bit first; the buffer must be zeroed and large enough.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
  void Write(uint32_t value, int bits) {
    for (int written = 0; written < bits;) {
      const int bitInByte = int(m_Position & 7);
      const int take = std::min(8 - bitInByte, bits - written);
      const uint32_t piece = (value >> written) & ((1u << take) - 1u);
      m_Data[m_Position >> 3] = uint8_t(m_Data[m_Position >> 3] | (piece << bitInByte));
      m_Position += uint64_t(take);
      written += take;
    }
  }

 private:
  std::vector<uint8_t>& m_Data;
  uint64_t m_Position = 0;
};

class BitReader {
 public:
  BitReader(const std::vector<uint8_t>& data, uint64_t position) : m_Data(data), m_Position(position) {}
  uint32_t Read(int bits) {
    uint32_t value = 0;
    for (int read = 0; read < bits;) {
      const int bitInByte = int(m_Position & 7);
      const int take = std::min(8 - bitInByte, bits - read);
      const uint32_t piece = (uint32_t(m_Data[m_Position >> 3]) >> bitInByte) & ((1u << take) - 1u);
      value |= piece << read;
      m_Position += uint64_t(take);
      read += take;
    }
    return value;
  }

 private:
  const std::vector<uint8_t>& m_Data;
  uint64_t m_Position;
};

// The stored bytes hold every item at the stored bit size.
bool HoldsItems(const std::vector<uint8_t>& data, uint32_t items, int bitSize) {
  return bitSize <= kMaxBitSize && data.size() >= BytesForBits(uint64_t(items) * uint64_t(bitSize));
}

// A scaled value in [0, 2^bits - 1] as an integer; truncated like the reference, never out of range.
uint32_t TruncateToBits(float scaled, int bits) {
  if (!(scaled > 0.0f)) return 0;
  const double limit = double(MaxValueOfBits(bits));
  return double(scaled) >= limit ? MaxValueOfBits(bits) : uint32_t(scaled);
}

template <class Value>
void StoreIntegersOf(PackedIntVector& vector, const Value* values, size_t count) {
  uint32_t maximum = 0;
  for (size_t i = 0; i < count; ++i)
    maximum = std::max<uint32_t>(maximum, values[i]);
  // The exact bit width: a float log2 of maximum + 1 rounds 2^k + 1 down to 2^k from k = 24 on and would
  // drop the top bit of such values (32-bit colours reach there).
  const int bitSize = count == 0 ? 0 : std::bit_width(maximum);
  vector.m_NumItems = uint32_t(count);
  vector.m_BitSize = uint8_t(bitSize);
  vector.m_Data.assign(BytesForBits(uint64_t(count) * uint64_t(bitSize)), 0);
  BitWriter writer(vector.m_Data);
  for (size_t i = 0; i < count; ++i)
    writer.Write(values[i], bitSize);
}

template <class Value>
bool LoadIntegersOf(const PackedIntVector& vector, Value* output) {
  if (!HoldsItems(vector.m_Data, vector.m_NumItems, vector.m_BitSize)) return false;
  BitReader reader(vector.m_Data, 0);
  for (uint32_t i = 0; i < vector.m_NumItems; ++i)
    output[i] = Value(reader.Read(vector.m_BitSize));
  return true;
}

// The quaternion component that is not stored first after the largest one gets 9 bits, the others 10.
int QuaternionComponentBits(int component, int largest) {
  return component == (largest + 1) % 4 ? 9 : 10;
}

constexpr int kQuaternionHeaderBits = 3;
constexpr int kQuaternionBits = 32;

}  // namespace

namespace PackedBitVector {

void QuantizeFloats(PackedFloatVector& vector, const float* data, int floatsPerChunk, int chunkStride,
                    int chunkCount, int bitSize, bool growBitSize) {
  float minimum = std::numeric_limits<float>::infinity();
  float maximum = -std::numeric_limits<float>::infinity();
  const auto chunk = [&](int i) {
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(i) * chunkStride);
  };
  for (int i = 0; i < chunkCount; ++i)
    for (int k = 0; k < floatsPerChunk; ++k) {
      minimum = std::min(minimum, chunk(i)[k]);
      maximum = std::max(maximum, chunk(i)[k]);
    }
  const float range = maximum - minimum;
  // log2 of a zero or non-finite range is no number of bits; those ranges keep the base size.
  if (growBitSize && range > 0.0f && std::isfinite(range)) bitSize += int(std::ceil(std::log2(range)));
  bitSize = std::clamp(bitSize, 0, kMaxBitSize);

  const uint32_t items = uint32_t(std::max(floatsPerChunk, 0)) * uint32_t(std::max(chunkCount, 0));
  vector.m_NumItems = items;
  vector.m_Range = items == 0 ? 0.0f : range;
  vector.m_Start = items == 0 ? 0.0f : minimum;
  vector.m_BitSize = uint8_t(bitSize);
  vector.m_Data.assign(BytesForBits(uint64_t(items) * uint64_t(bitSize)), 0);

  const float inverseRange = 1.0f / range;
  const float scale = float(MaxValueOfBits(bitSize));
  BitWriter writer(vector.m_Data);
  for (int i = 0; i < chunkCount; ++i)
    for (int k = 0; k < floatsPerChunk; ++k) {
      const float unit = range > 0.0f ? std::clamp((chunk(i)[k] - minimum) * inverseRange, 0.0f, 1.0f) : 0.0f;
      writer.Write(TruncateToBits(unit * scale, bitSize), bitSize);
    }
}

bool DequantizeFloats(const PackedFloatVector& vector, float* output, int floatsPerChunk,
                      int outputChunkStride, int firstItem, int chunkCount) {
  if (floatsPerChunk <= 0 || firstItem < 0 || !HoldsItems(vector.m_Data, vector.m_NumItems, vector.m_BitSize))
    return false;
  if (chunkCount < 0) chunkCount = int(vector.m_NumItems / uint32_t(floatsPerChunk));
  if (uint64_t(firstItem) + uint64_t(chunkCount) * uint64_t(floatsPerChunk) > vector.m_NumItems) return false;
  const int bits = vector.m_BitSize;
  const float divisor = (1.0f / vector.m_Range) * float(MaxValueOfBits(bits));
  BitReader reader(vector.m_Data, uint64_t(firstItem) * uint64_t(bits));
  for (int i = 0; i < chunkCount; ++i) {
    auto* chunk =
        reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(output) + size_t(i) * outputChunkStride);
    for (int k = 0; k < floatsPerChunk; ++k) {
      const uint32_t q = reader.Read(bits);
      // A zero range (all values equal) or no bits gives the start value, never 0 / 0.
      chunk[k] = vector.m_Range > 0.0f && bits > 0 ? float(q) / divisor + vector.m_Start : vector.m_Start;
    }
  }
  return true;
}

void StoreIntegers(PackedIntVector& vector, const uint32_t* values, size_t count) {
  StoreIntegersOf(vector, values, count);
}

void StoreIntegers16(PackedIntVector& vector, const uint16_t* values, size_t count) {
  StoreIntegersOf(vector, values, count);
}

bool LoadIntegers(const PackedIntVector& vector, uint32_t* output) {
  return LoadIntegersOf(vector, output);
}

bool LoadIntegers16(const PackedIntVector& vector, uint16_t* output) {
  return LoadIntegersOf(vector, output);
}

void StoreQuaternions(PackedQuatVector& vector, const Quaternionf* quaternions, size_t count) {
  vector.m_NumItems = uint32_t(count);
  vector.m_Data.assign(BytesForBits(uint64_t(count) * kQuaternionBits), 0);
  BitWriter writer(vector.m_Data);
  for (size_t i = 0; i < count; ++i) {
    const Quaternionf& q = quaternions[i];
    int largest = 0;
    for (int k = 1; k < 4; ++k)
      if (std::fabs(q[k]) > std::fabs(q[largest])) largest = k;
    writer.Write(uint32_t(largest) | (q[largest] < 0.0f ? 4u : 0u), kQuaternionHeaderBits);
    for (int k = 0; k < 4; ++k) {
      if (k == largest) continue;
      const int bits = QuaternionComponentBits(k, largest);
      const float unit = std::clamp((q[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
      writer.Write(TruncateToBits(unit * float(MaxValueOfBits(bits)), bits), bits);
    }
  }
}

bool LoadQuaternions(const PackedQuatVector& vector, Quaternionf* output) {
  if (!HoldsItems(vector.m_Data, vector.m_NumItems, kQuaternionBits)) return false;
  BitReader reader(vector.m_Data, 0);
  for (uint32_t i = 0; i < vector.m_NumItems; ++i) {
    const uint32_t header = reader.Read(kQuaternionHeaderBits);
    const int largest = int(header & 3);
    Quaternionf q(0.0f, 0.0f, 0.0f, 0.0f);
    float sumOfSquares = 0.0f;
    for (int k = 0; k < 4; ++k) {
      if (k == largest) continue;
      const int bits = QuaternionComponentBits(k, largest);
      q[k] = float(reader.Read(bits)) / (float(MaxValueOfBits(bits)) * 0.5f) - 1.0f;
      sumOfSquares += q[k] * q[k];
    }
    // Quantisation can push the three a little past the unit sphere; the fourth is then 0, not NaN.
    const float missing = std::sqrt(std::max(0.0f, 1.0f - sumOfSquares));
    q[largest] = (header & 4) != 0 ? -missing : missing;
    output[i] = q;
  }
  return true;
}

}  // namespace PackedBitVector
