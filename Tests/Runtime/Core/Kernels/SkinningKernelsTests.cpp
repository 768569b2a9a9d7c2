#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Kernels/SkinningKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/Core/Kernels/KernelTestData.h"
#include "Tests/Runtime/Core/Kernels/ScalarKernels.h"

namespace {

using KernelTestData::GuardedOutput;

using SkinKernel = void (*)(const Matrix4x4f*, const void*, const void*, const void*, void*);

struct SkinKernelCase {
  const char* name;
  SkinKernel kernel;
  int bonesPerVertex;
  int channels;  // 1 position, 2 and normal, 3 and tangent

  size_t RecordBytes() const { return channels == 1 ? 12 : channels == 2 ? 24 : 40; }
};

#define ORVEX_SKIN_KERNEL_CASE(name, bonesPerVertex, channels) {#name, name, bonesPerVertex, channels},
const SkinKernelCase kSkinKernels[] = {ORVEX_SKINNING_KERNELS(ORVEX_SKIN_KERNEL_CASE)};
#undef ORVEX_SKIN_KERNEL_CASE

constexpr int kBoneCount = 8;

TEST(SkinningKernels, EveryKernelMatchesTheScalarFormAndWritesOnlyItsRecords) {
  std::mt19937 random(21);
  std::vector<Matrix4x4f> bones;
  bones.reserve(kBoneCount);
  for (int i = 0; i < kBoneCount; ++i)
    bones.push_back(KernelTestData::RandomMatrix(random));
  for (const SkinKernelCase& c : kSkinKernels) {
    for (size_t count : {0u, 1u, 2u, 19u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << count << " vertices");
      const size_t bytes = count * c.RecordBytes();
      const std::vector<uint8_t> input = KernelTestData::RandomFloatBytes(bytes, random);
      const std::vector<uint8_t> influences =
          KernelTestData::RandomInfluences(c.bonesPerVertex, count, kBoneCount, random);
      std::vector<uint8_t> expected(bytes);
      ScalarKernels::SkinVertices(c.bonesPerVertex, c.channels, bones.data(), input.data(), count,
                                  influences.data(), expected.data());

      GuardedOutput output(bytes);
      c.kernel(bones.data(), input.data(), input.data() + bytes, influences.data(), output.Data());
      EXPECT_EQ(expected, output.Written());
      EXPECT_TRUE(output.GuardIntact());

      std::vector<uint8_t> inPlace = input;
      c.kernel(bones.data(), inPlace.data(), inPlace.data() + bytes, influences.data(), inPlace.data());
      EXPECT_EQ(expected, inPlace);
    }
  }
}

// Bone 3 scales by 2 and moves by (1, 2, 3); bone 5 turns a quarter about z ((x, y, z) -> (-y, x, z)) and
// moves by (-4, 8, 0.5). Every product and sum below is exact in floats.
std::vector<Matrix4x4f> TwoKnownBones() {
  std::vector<Matrix4x4f> bones(6);
  for (Matrix4x4f& bone : bones)
    bone.SetIdentity();
  bones[3].SetScale(Vector3f(2, 2, 2));
  bones[3].Get(0, 3) = 1;
  bones[3].Get(1, 3) = 2;
  bones[3].Get(2, 3) = 3;
  bones[5].SetTranslate(Vector3f(-4, 8, 0.5f));
  bones[5].Get(0, 0) = 0;
  bones[5].Get(1, 1) = 0;
  bones[5].Get(0, 1) = -1;
  bones[5].Get(1, 0) = 1;
  return bones;
}

TEST(SkinningKernels, TwoBonesBlendTheMatricesByWeight) {
  const std::vector<Matrix4x4f> bones = TwoKnownBones();
  struct {
    float weights[2];
    int32_t indices[2];
  } influence = {{0.25f, 0.75f}, {3, 5}};
  static_assert(sizeof(influence) == 16);
  const float vertex[10] = {1, 2, 3, 0, 0, 1, 1, 0, 0, -1};  // position, normal, tangent with w -1
  float skinned[10];

  SkinVertices2BonesPosNormalTangent(bones.data(), vertex, vertex + 10, &influence, skinned);
  // 0.25·(3, 6, 9) + 0.75·(-6, 9, 3.5): the bones' points, blended.
  EXPECT_EQ(-3.75f, skinned[0]);
  EXPECT_EQ(8.25f, skinned[1]);
  EXPECT_EQ(4.875f, skinned[2]);
  // Directions take no translation and are not normalised: 0.25·(0, 0, 2) + 0.75·(0, 0, 1).
  EXPECT_EQ(0.0f, skinned[3]);
  EXPECT_EQ(0.0f, skinned[4]);
  EXPECT_EQ(1.25f, skinned[5]);
  // 0.25·(2, 0, 0) + 0.75·(0, 1, 0), and w copied.
  EXPECT_EQ(0.5f, skinned[6]);
  EXPECT_EQ(0.75f, skinned[7]);
  EXPECT_EQ(0.0f, skinned[8]);
  EXPECT_EQ(-1.0f, skinned[9]);
}

TEST(SkinningKernels, OneBoneUsesItsMatrixAsItIs) {
  const std::vector<Matrix4x4f> bones = TwoKnownBones();
  const int32_t influences[2] = {3, 5};
  const float vertices[2][6] = {{1, 2, 3, 0, 0, 1}, {1, 2, 3, 0, 0, 1}};
  float skinned[2][6];
  SkinVertices1BonePosNormal(bones.data(), vertices, vertices + 2, influences, skinned);
  EXPECT_EQ(std::vector<float>({3, 6, 9, 0, 0, 2}), std::vector<float>(skinned[0], skinned[0] + 6));
  EXPECT_EQ(std::vector<float>({-6, 9, 3.5f, 0, 0, 1}), std::vector<float>(skinned[1], skinned[1] + 6));
}

}  // namespace
