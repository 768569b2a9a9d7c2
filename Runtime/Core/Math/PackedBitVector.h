#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Quaternionf;

// Values quantised to a few bits each and packed least significant bit first into consecutive bytes, with no
// padding between items. Compressed meshes and compressed animation curves store their data this way; the
// three record kinds below serialize under the type name "PackedBitVector".

// Floats: each item is (value - m_Start) / m_Range scaled to m_BitSize bits.
struct PackedFloatVector {
  static const char* GetTypeString() { return "PackedBitVector"; }
  static constexpr size_t kMinimumBinarySize = 17;

  uint32_t m_NumItems = 0;
  float m_Range = 0.0f;
  float m_Start = 0.0f;
  std::vector<uint8_t> m_Data;
  uint8_t m_BitSize = 0;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
  }
};

// Unsigned integers of m_BitSize bits each.
struct PackedIntVector {
  static const char* GetTypeString() { return "PackedBitVector"; }
  static constexpr size_t kMinimumBinarySize = 9;

  uint32_t m_NumItems = 0;
  std::vector<uint8_t> m_Data;
  uint8_t m_BitSize = 0;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
  }
};

// Unit quaternions in 32 bits each: a 3-bit header naming the largest component and its sign, then the
// other three in 9 or 10 bits.
struct PackedQuatVector {
  static const char* GetTypeString() { return "PackedBitVector"; }
  static constexpr size_t kMinimumBinarySize = 8;

  uint32_t m_NumItems = 0;
  std::vector<uint8_t> m_Data;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
  }
};

// The packing algorithms. Loading checks the record first (stored records come from files): a bit size above
// 32, data shorter than the items need or a range outside the items fails and writes nothing.
namespace PackedBitVector {

// Packs chunkCount chunks of floatsPerChunk floats, chunkStride bytes apart. With growBitSize the bit size
// grows by log2 of the values' range (a range below 1 shrinks it); it stays within 0..32.
void QuantizeFloats(PackedFloatVector& vector, const float* data, int floatsPerChunk, int chunkStride,
                    int chunkCount, int bitSize, bool growBitSize);
// Unpacks chunkCount chunks (-1: all) from item firstItem into output, outputChunkStride bytes apart.
bool DequantizeFloats(const PackedFloatVector& vector, float* output, int floatsPerChunk,
                      int outputChunkStride, int firstItem, int chunkCount);

// The bit size is the smallest that holds the largest value (0 without values).
void StoreIntegers(PackedIntVector& vector, const uint32_t* values, size_t count);
void StoreIntegers16(PackedIntVector& vector, const uint16_t* values, size_t count);
// output holds m_NumItems values.
bool LoadIntegers(const PackedIntVector& vector, uint32_t* output);
bool LoadIntegers16(const PackedIntVector& vector, uint16_t* output);

void StoreQuaternions(PackedQuatVector& vector, const Quaternionf* quaternions, size_t count);
bool LoadQuaternions(const PackedQuatVector& vector, Quaternionf* output);

}  // namespace PackedBitVector
