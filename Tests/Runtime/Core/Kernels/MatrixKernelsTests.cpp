#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Core/Kernels/MatrixKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/Core/Kernels/KernelTestData.h"
#include "Tests/Runtime/Core/Kernels/ScalarKernels.h"

namespace {

using KernelTestData::RandomMatrix;

bool SameBits(const Matrix4x4f& a, const Matrix4x4f& b) {
  for (int i = 0; i < 16; ++i)
    if (std::bit_cast<uint32_t>(a.m_Data[i]) != std::bit_cast<uint32_t>(b.m_Data[i])) return false;
  return true;
}

Matrix4x4f ScalarProduct(const Matrix4x4f& a, const Matrix4x4f& b) {
  Matrix4x4f out;
  ScalarKernels::MultiplyMatrices(a.m_Data, b.m_Data, out.m_Data);
  return out;
}

TEST(MatrixKernels, MultiplyMatchesScalarProductBitForBit) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 20; ++trial) {
    const Matrix4x4f a = RandomMatrix(random), b = RandomMatrix(random);
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    EXPECT_TRUE(SameBits(ScalarProduct(a, b), out));
    Matrix4x4f viaMath = a;
    viaMath *= b;
    EXPECT_TRUE(SameBits(viaMath, out));  // the math library's product forms its sums in the same order
  }
}

TEST(MatrixKernels, MultiplyByIdentityAndInPlace) {
  std::mt19937 random(2);
  const Matrix4x4f a = RandomMatrix(random), b = RandomMatrix(random);
  Matrix4x4f identity;
  identity.SetIdentity();
  Matrix4x4f out;
  MultiplyMatrices4x4(identity, b, out);
  EXPECT_TRUE(SameBits(b, out));

  const Matrix4x4f expected = ScalarProduct(a, b);
  Matrix4x4f overA = a;
  MultiplyMatrices4x4(overA, b, overA);
  EXPECT_TRUE(SameBits(expected, overA));
  Matrix4x4f overB = b;
  MultiplyMatrices4x4(a, overB, overB);
  EXPECT_TRUE(SameBits(expected, overB));
  Matrix4x4f square = a;
  MultiplyMatrices4x4(square, square, square);
  EXPECT_TRUE(SameBits(ScalarProduct(a, a), square));
}

TEST(MatrixKernels, CopyAndTranspose) {
  std::mt19937 random(3);
  const Matrix4x4f source = RandomMatrix(random);
  Matrix4x4f copy;
  CopyMatrix4x4(source, copy);
  EXPECT_TRUE(SameBits(source, copy));

  Matrix4x4f transposed;
  TransposeMatrix4x4(source, transposed);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(source.Get(r, c), transposed.Get(c, r)) << r << "," << c;

  Matrix4x4f inPlace = source;
  TransposeMatrix4x4(inPlace, inPlace);
  EXPECT_TRUE(SameBits(transposed, inPlace));
}

TEST(MatrixKernels, ArrayProductsStopAtCount) {
  std::mt19937 random(4);
  std::vector<Matrix4x4f> a, b;
  for (int i = 0; i < 4; ++i) {
    a.push_back(RandomMatrix(random));
    b.push_back(RandomMatrix(random));
  }
  const Matrix4x4f untouched = RandomMatrix(random);
  std::vector<Matrix4x4f> out(4, untouched);
  MultiplyMatrixArray4x4(a.data(), b.data(), out.data(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameBits(ScalarProduct(a[i], b[i]), out[i])) << i;
  EXPECT_TRUE(SameBits(untouched, out[3]));

  for (int count : {0, -1}) {
    MultiplyMatrixArray4x4(a.data(), b.data(), out.data() + 3, count);
    EXPECT_TRUE(SameBits(untouched, out[3]));
  }
}

// out[i] = base·(a[i]·b[i]): with random matrices the other grouping, (base·a[i])·b[i], rounds differently,
// so a bit-for-bit match shows the order.
TEST(MatrixKernels, ArrayWithBaseFormsTheInnerProductFirstAndWorksInPlace) {
  std::mt19937 random(5);
  const Matrix4x4f base = RandomMatrix(random);
  std::vector<Matrix4x4f> bones, bindPoses;
  for (int i = 0; i < 5; ++i) {
    bones.push_back(RandomMatrix(random));
    bindPoses.push_back(RandomMatrix(random));
  }
  std::vector<Matrix4x4f> out(5);
  MultiplyMatrixArrayWithBase4x4(base, bones.data(), bindPoses.data(), out.data(), 5);
  bool otherGroupingDiffers = false;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(SameBits(ScalarProduct(base, ScalarProduct(bones[i], bindPoses[i])), out[i])) << i;
    otherGroupingDiffers |= !SameBits(ScalarProduct(ScalarProduct(base, bones[i]), bindPoses[i]), out[i]);
  }
  EXPECT_TRUE(otherGroupingDiffers);

  std::vector<Matrix4x4f> inPlace = bones;
  MultiplyMatrixArrayWithBase4x4(base, inPlace.data(), bindPoses.data(), inPlace.data(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(SameBits(out[i], inPlace[i])) << i;
}

}  // namespace
