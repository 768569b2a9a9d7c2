#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Kernels/VertexTransformKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/Core/Kernels/KernelTestData.h"
#include "Tests/Runtime/Core/Kernels/ScalarKernels.h"

namespace {

using KernelTestData::GuardedOutput;

std::vector<float> Floats(const uint8_t* bytes, size_t count) {
  std::vector<float> values(count);
  std::memcpy(values.data(), bytes, count * sizeof(float));
  return values;
}

// Every kernel of the table, over interleaved vertices with the tangent and the copied channels at their own
// offsets inside the stride, against the scalar form.
TEST(VertexTransformKernels, EveryTableKernelMatchesTheScalarForm) {
  std::mt19937 random(11);
  const Matrix4x4f matrix = KernelTestData::RandomMatrix(random);
  for (int index = 0; index < kVertexTransformKernelCount; ++index) {
    const int row = index / 6, copyBytes = 4 * (index % 6);
    const size_t tangentOffset = row >= 1 ? 24 : 12;
    const size_t copyOffset = tangentOffset + (row == 2 ? 16 : 0);
    const int stride = static_cast<int>(copyOffset) + copyBytes + 4;
    const size_t recordBytes = (row == 0 ? 12 : row == 1 ? 24 : 40) + copyBytes;
    for (size_t count : {0u, 1u, 3u, 17u}) {
      SCOPED_TRACE(testing::Message()
                   << "row " << row << ", k " << copyBytes << ", " << count << " vertices");
      // At least one vertex's bytes, so the stream pointers below never offset a null data pointer.
      const std::vector<uint8_t> input =
          KernelTestData::RandomFloatBytes(std::max<size_t>(count, 1) * stride, random);
      const uint8_t* begin = input.data();
      std::vector<uint8_t> expected(count * recordBytes);
      ScalarKernels::TransformVertices(row, copyBytes, begin, count, begin + copyOffset, matrix.m_Data,
                                       expected.data(), stride, begin + tangentOffset);

      GuardedOutput output(count * recordBytes);
      VertexTransformKernelTable[index](begin, begin + count * stride, begin + copyOffset, matrix,
                                        output.Data(), stride, begin + tangentOffset);
      EXPECT_EQ(expected, output.Written());
      EXPECT_TRUE(output.GuardIntact());
    }
  }
}

// Three vertices of 36 bytes: position, normal, then 4 bytes (a colour) that are copied as they are, then
// padding; the output is three packed 28-byte records.
TEST(VertexTransformKernels, PositionNormalAndCopiedColourRecords) {
  struct InputVertex {
    float position[3];
    float normal[3];
    uint32_t color;
    float padding[2];
  };
  static_assert(sizeof(InputVertex) == 36);
  const InputVertex input[3] = {{{1, 2, 3}, {0, 0, 1}, 0xFF0000FFu, {9, 9}},
                                {{-1, 0, 0.5f}, {1, 0, 0}, 0x80402010u, {9, 9}},
                                {{0, 0, 0}, {0, 1, 0}, 0x00000000u, {9, 9}}};
  // Scale 2 and a quarter turn about z, (x, y, z) -> (-2y, 2x, 2z), then a move by (10, 20, 30); exact in
  // floats, so the expected records are exact too.
  Matrix4x4f matrix;
  matrix.SetTranslate(Vector3f(10, 20, 30));
  const float kColumns[3][3] = {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      matrix.Get(r, c) = kColumns[c][r];

  constexpr size_t kRecordBytes = 28;
  GuardedOutput output(3 * kRecordBytes);
  TransformVerticesPosNormalCopy4(input, input + 3, &input[0].color, matrix, output.Data(), 36, nullptr);
  const std::vector<uint8_t> written = output.Written();
  const float expected[3][6] = {{6, 22, 36, 0, 0, 2}, {10, 18, 31, 0, 2, 0}, {10, 20, 30, -2, 0, 0}};
  for (int v = 0; v < 3; ++v) {
    const uint8_t* record = written.data() + kRecordBytes * v;
    EXPECT_EQ(std::vector<float>(expected[v], expected[v] + 6), Floats(record, 6)) << v;
    uint32_t color;
    std::memcpy(&color, record + 24, 4);
    EXPECT_EQ(input[v].color, color) << v;
  }
  EXPECT_TRUE(output.GuardIntact());
}

struct SpriteKernelCase {
  const char* name;
  void (*kernel)(const void*, const void*, const Matrix4x4f&, void*, uint32_t);
  bool normal, tangent;
  size_t recordBytes;
};

const SpriteKernelCase kSpriteKernels[] = {
    {"PosColorUV", TransformSpriteVerticesPosColorUV, false, false, 24},
    {"PosNormalColorUV", TransformSpriteVerticesPosNormalColorUV, true, false, 36},
    {"PosNormalColorUVTangent", TransformSpriteVerticesPosNormalColorUVTangent, true, true, 52},
};

TEST(VertexTransformKernels, SpriteKernelsMatchTheScalarForm) {
  std::mt19937 random(12);
  const Matrix4x4f matrix = KernelTestData::RandomMatrix(random);
  const uint32_t color = 0xA1B2C3D4u;
  for (const SpriteKernelCase& c : kSpriteKernels) {
    for (size_t count : {0u, 1u, 5u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << count << " vertices");
      const std::vector<uint8_t> input = KernelTestData::RandomFloatBytes(count * 20, random);
      std::vector<uint8_t> expected(count * c.recordBytes);
      ScalarKernels::TransformSpriteVertices(c.normal, c.tangent, input.data(), count, matrix.m_Data,
                                             expected.data(), color);
      GuardedOutput output(count * c.recordBytes);
      c.kernel(input.data(), input.data() + count * 20, matrix, output.Data(), color);
      EXPECT_EQ(expected, output.Written());
      EXPECT_TRUE(output.GuardIntact());
    }
  }
}

TEST(VertexTransformKernels, SpriteWithIdentityFacesMinusZ) {
  const float input[2][5] = {{1, 2, 3, 0.25f, 0.75f}, {-4, 5, -6, 1, 0}};
  Matrix4x4f identity;
  identity.SetIdentity();
  constexpr size_t kRecordBytes = 52;
  GuardedOutput output(2 * kRecordBytes);
  TransformSpriteVerticesPosNormalColorUVTangent(input, input + 2, identity, output.Data(), 0x11223344u);
  const std::vector<uint8_t> written = output.Written();
  for (int v = 0; v < 2; ++v) {
    const uint8_t* record = written.data() + kRecordBytes * v;
    EXPECT_EQ(std::vector<float>(input[v], input[v] + 3), Floats(record, 3));
    EXPECT_EQ(std::vector<float>({0, 0, -1}), Floats(record + 12, 3));
    uint32_t color;
    std::memcpy(&color, record + 24, 4);
    EXPECT_EQ(0x11223344u, color);
    EXPECT_EQ(std::vector<float>(input[v] + 3, input[v] + 5), Floats(record + 28, 2));
    EXPECT_EQ(std::vector<float>({1, 0, 0, -1}), Floats(record + 36, 4));
  }
  EXPECT_TRUE(output.GuardIntact());
}

}  // namespace
