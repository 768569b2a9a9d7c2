#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/PackedBitVector.h"
#include "Runtime/Core/Math/Quaternion.h"

namespace packedbitvectortest {

TEST(PackedBitVector, IntegersTakeTheirExactBitWidth) {
  struct Case {
    std::vector<uint32_t> values;
    int bits;
  };
  const Case cases[] = {
      {{}, 0},
      {{0, 0}, 0},
      {{1, 0, 1}, 1},
      {{5, 300, 7}, 9},
      {{1u << 24, 3}, 25},  // a float log2 of 2^24 + 1 would say 24
      {{0xFF000001u, 0}, 32},
      {{0xFFFFFFFFu, 12345}, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    PackedIntVector vector;
    PackedBitVector::StoreIntegers(vector, c.values.data(), c.values.size());
    EXPECT_EQ(vector.m_BitSize, c.bits);
    EXPECT_EQ(vector.m_Data.size(), (c.values.size() * size_t(c.bits) + 7) / 8);
    std::vector<uint32_t> back(c.values.size());
    ASSERT_TRUE(PackedBitVector::LoadIntegers(vector, back.data()));
    EXPECT_EQ(back, c.values);
  }
  const uint16_t indices[] = {0, 65535, 17};
  PackedIntVector vector;
  PackedBitVector::StoreIntegers16(vector, indices, 3);
  uint16_t back[3];
  ASSERT_TRUE(PackedBitVector::LoadIntegers16(vector, back));
  EXPECT_EQ(back[1], 65535);
}

TEST(PackedBitVector, BitsRunOnAcrossBytesLeastSignificantFirst) {
  const uint32_t values[] = {5, 2, 7};  // 3 bits each: 101 010 111
  PackedIntVector vector;
  PackedBitVector::StoreIntegers(vector, values, 3);
  ASSERT_EQ(vector.m_Data.size(), 2u);
  EXPECT_EQ(vector.m_Data[0], 0b11010101);
  EXPECT_EQ(vector.m_Data[1], 0b1);
}

TEST(PackedBitVector, StoredRecordsThatCannotHoldTheirItemsAreRefused) {
  PackedIntVector vector;
  const uint32_t values[] = {1, 2, 3, 4};
  PackedBitVector::StoreIntegers(vector, values, 4);
  uint32_t out[64] = {};
  PackedIntVector wide = vector;
  wide.m_BitSize = 33;
  EXPECT_FALSE(PackedBitVector::LoadIntegers(wide, out));
  PackedIntVector shortData = vector;
  shortData.m_NumItems = 40;
  EXPECT_FALSE(PackedBitVector::LoadIntegers(shortData, out));

  PackedFloatVector floats;
  const float data[] = {0, 1, 2, 3};
  PackedBitVector::QuantizeFloats(floats, data, 2, 8, 2, 8, false);
  EXPECT_FALSE(PackedBitVector::DequantizeFloats(floats, reinterpret_cast<float*>(out), 2, 8, 2,
                                                 2));  // items 2..5 of 4
  floats.m_Data.pop_back();
  EXPECT_FALSE(PackedBitVector::DequantizeFloats(floats, reinterpret_cast<float*>(out), 2, 8, 0, -1));
}

TEST(PackedBitVector, FloatsComeBackWithinOneStep) {
  std::vector<float> values;
  for (int i = 0; i < 50; ++i)
    values.push_back(std::sin(float(i)) * 3.0f);
  for (int bits : {6, 10, 16, 24}) {
    SCOPED_TRACE(bits);
    PackedFloatVector vector;
    PackedBitVector::QuantizeFloats(vector, values.data(), 1, 4, 50, bits, false);
    std::vector<float> back(50);
    ASSERT_TRUE(PackedBitVector::DequantizeFloats(vector, back.data(), 1, 4, 0, -1));
    const float step = vector.m_Range / float((1u << bits) - 1);
    for (int i = 0; i < 50; ++i)
      EXPECT_NEAR(back[i], values[i], step + 1e-6f) << i;  // plus float rounding at 24 bits
  }
  // Equal values come back exactly; a range of 0.25 takes two bits off the base size.
  const float same[] = {7.5f, 7.5f};
  PackedFloatVector vector;
  PackedBitVector::QuantizeFloats(vector, same, 1, 4, 2, 8, true);
  float back[2];
  ASSERT_TRUE(PackedBitVector::DequantizeFloats(vector, back, 1, 4, 0, -1));
  EXPECT_EQ(back[1], 7.5f);
  const float quarter[] = {0.5f, 0.75f};
  PackedBitVector::QuantizeFloats(vector, quarter, 1, 4, 2, 8, true);
  EXPECT_EQ(vector.m_BitSize, 6);
}

TEST(PackedBitVector, QuaternionsKeepTheirLargestComponentImplied) {
  const Quaternionf quaternions[] = {
      {0, 0, 0, 1}, {0.5f, -0.5f, 0.5f, -0.5f}, {0.1f, -0.9f, 0.3f, 0.3f}, {0.7071f, 0.7071f, 0, 0}};
  PackedQuatVector vector;
  PackedBitVector::StoreQuaternions(vector, quaternions, 4);
  EXPECT_EQ(vector.m_Data.size(), 16u);
  Quaternionf back[4];
  ASSERT_TRUE(PackedBitVector::LoadQuaternions(vector, back));
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(back[i][k], quaternions[i][k], 0.004f) << i << " " << k;
  // Equal magnitudes: the first of them (x) is the implied one, and its header is 0.
  EXPECT_EQ(vector.m_Data[12] & 7, 0);
  EXPECT_EQ(vector.m_Data[4] & 7, 0);  // (0.5, -0.5, 0.5, -0.5): x, positive
}

}  // namespace packedbitvectortest
