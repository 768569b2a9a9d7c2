// Packed bit vectors from files: a float, an integer and a quaternion record read one after the other from
// the input and unpacked in full.
#include <vector>

#include "Fuzzers/MeshFuzzerSupport.h"
#include "Runtime/Core/Math/PackedBitVector.h"
#include "Runtime/Core/Math/Quaternion.h"

namespace {

struct Records {
  PackedFloatVector floats;
  PackedIntVector integers;
  PackedQuatVector quaternions;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(floats, "floats");
    transfer.Transfer(integers, "integers");
    transfer.Transfer(quaternions, "quaternions");
  }
};

constexpr uint32_t kMostItems = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  meshfuzz::StartCore();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Records records;
  DynamicArray<uint8_t> input;
  meshfuzz::CopyBytes(input, data, size);
  meshfuzz::Read(records, input);
  if (records.floats.m_NumItems < kMostItems) {
    std::vector<float> floats(records.floats.m_NumItems);
    PackedBitVector::DequantizeFloats(records.floats, floats.data(), 1, sizeof(float), 0, -1);
    if (records.floats.m_NumItems >= 3)
      PackedBitVector::DequantizeFloats(records.floats, floats.data(), 3, 3 * sizeof(float), 1, -1);
  }
  if (records.integers.m_NumItems < kMostItems) {
    std::vector<uint32_t> integers(records.integers.m_NumItems);
    std::vector<uint16_t> shorts(records.integers.m_NumItems);
    PackedBitVector::LoadIntegers(records.integers, integers.data());
    PackedBitVector::LoadIntegers16(records.integers, shorts.data());
  }
  if (records.quaternions.m_NumItems < kMostItems) {
    std::vector<Quaternionf> quaternions(records.quaternions.m_NumItems);
    PackedBitVector::LoadQuaternions(records.quaternions, quaternions.data());
  }
  return 0;
}
