#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Core/Kernels/Internal/Float4.h"
#include "Tests/Runtime/Core/Kernels/KernelTestData.h"

namespace {

using KernelsInternal::Float4;
using KernelsInternal::Float4Portable;

template <size_t N>
std::vector<uint32_t> Bits(const float (&values)[N]) {
  std::vector<uint32_t> bits;
  for (float value : values)
    bits.push_back(std::bit_cast<uint32_t>(value));
  return bits;
}

template <class F>
void Evaluate(const float (&in)[4][4], float (&out)[4][4], float (&partial)[4]) {
  F a = F::Load(in[0]), b = F::Load(in[1]), c = F::Load(in[2]), d = F::Load(in[3]);
  const F mixed = a * b.template SplatLane<2>() + c * F::Splat(in[3][1]) + d;
  F::Transpose(a, b, c, d);
  a.Store(out[0]);
  b.Store(out[1]);
  c.Store(out[2]);
  mixed.Store(out[3]);
  mixed.Store3(partial);
}

// The kernels are written once against the register type; the portable form, which targets without SSE
// build, must give the same bits as the vector form the kernels use here.
TEST(Float4, PortableFormAgreesWithTheVectorForm) {
  std::mt19937 random(31);
  float in[4][4];
  for (auto& row : in)
    for (float& value : row)
      value = KernelTestData::RandomFloat(random);

  float expected[4][4], actual[4][4];
  float expectedPartial[4] = {0, 0, 0, 42}, actualPartial[4] = {0, 0, 0, 42};
  Evaluate<Float4Portable>(in, expected, expectedPartial);
  Evaluate<Float4>(in, actual, actualPartial);
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(Bits(expected[row]), Bits(actual[row])) << row;
  EXPECT_EQ(Bits(expectedPartial), Bits(actualPartial));
  EXPECT_EQ(42.0f, actualPartial[3]);  // Store3 leaves the fourth float alone

  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(in[c][r], actual[r][c]) << r << "," << c;
  for (int lane = 0; lane < 4; ++lane)
    EXPECT_EQ(in[0][lane] * in[1][2] + in[2][lane] * in[3][1] + in[3][lane], actual[3][lane]) << lane;
}

}  // namespace
