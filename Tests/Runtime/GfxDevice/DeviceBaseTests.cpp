#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

TEST(GfxDeviceStates, EqualDescriptionsShareOneObject) {
  NullGfxDevice device;
  BlendStateDesc desc;
  desc.srcBlend = kBlendSrcAlpha;
  desc.dstBlend = kBlendOneMinusSrcAlpha;
  const BlendStateObject* first = device.CreateBlendState(desc);
  EXPECT_EQ(device.CreateBlendState(desc), first);
  desc.alphaToMask = 1;  // no device acts on it, yet it is part of the description
  EXPECT_NE(device.CreateBlendState(desc), first);
  const BlendStateDesc defaults;
  EXPECT_EQ(device.CreateBlendState(defaults)->desc.renderTargetWriteMask, 15);
  EXPECT_EQ(device.CreateDepthState(DepthStateDesc()), device.CreateDepthState(DepthStateDesc()));
}

// The devices read a block's values as words from each record's first word on: a matrix is its 16 elements in
// storage (column-major) order, a texture its ID and dimension.
TEST(MaterialPropertyBlock, EachValueKindTakesItsWordsInOrder) {
  Matrix4x4f matrix;
  for (int i = 0; i < 16; ++i)
    matrix[i] = static_cast<float>(i) + 0.5f;
  const float vector[4] = {1, 2, 3, 4};
  MaterialPropertyBlock block;
  block.AddFloat(7, 0.25f);
  block.AddMatrix(8, matrix);
  block.AddVector(9, vector);
  block.AddTexture(10, 42, 3);
  const auto wordAsFloat = [&](int index) {
    float value;
    std::memcpy(&value, &block.values[static_cast<size_t>(index)], sizeof(value));
    return value;
  };

  struct Expected {
    int nameId, type, isTexture, valueIndex;
  };
  const Expected expected[] = {{7, MaterialPropertyBlock::kFloat, 0, 0},
                               {8, MaterialPropertyBlock::kMatrix, 0, 1},
                               {9, MaterialPropertyBlock::kVector, 0, 17},
                               {10, MaterialPropertyBlock::kTexture, 1, 21}};
  ASSERT_EQ(block.records.size(), std::size(expected));
  ASSERT_EQ(block.values.size(), 23u);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const MaterialPropertyBlock::Record& record = block.records[i];
    EXPECT_EQ(record.nameId, expected[i].nameId);
    EXPECT_EQ(record.type, expected[i].type) << record.nameId;
    EXPECT_EQ(record.isTexture, expected[i].isTexture) << record.nameId;
    EXPECT_EQ(record.valueIndex, expected[i].valueIndex) << record.nameId;
  }
  EXPECT_EQ(wordAsFloat(0), 0.25f);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(wordAsFloat(1 + i), matrix[i]) << i;
  EXPECT_EQ(wordAsFloat(20), 4.0f);
  EXPECT_EQ(block.values[21], 42u);
  EXPECT_EQ(block.values[22], 3u);
  block.Clear();
  EXPECT_TRUE(block.records.empty() && block.values.empty());
}

TEST(GfxDeviceBase, WorldMatrixTypeSetsNormalizationAndMirroring) {
  NullGfxDevice device;
  Matrix4x4f world;
  world.SetIdentity();
  device.SetWorldMatrixAndType(world.m_Data, kNonUniformScaleTransform | kOddNegativeScaleTransform);
  EXPECT_EQ(device.GetNormalizationMode(), 2);
  EXPECT_TRUE(device.IsMirrored());
}

TEST(GfxDeviceBase, InvertingTheProjectionFlipsItOnce) {
  NullGfxDevice device;
  Matrix4x4f& projection = device.GetBuiltinParamValues().GetWritableMatrixParam(kShaderMatProjection);
  projection.SetIdentity();
  projection.Get(1, 3) = 0.5f;
  device.SetInvertProjectionMatrix(true);
  device.SetInvertProjectionMatrix(true);
  EXPECT_EQ(projection.Get(1, 1), -1.0f);
  EXPECT_EQ(projection.Get(1, 3), -0.5f);
  EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x, -1.0f);
  EXPECT_TRUE(device.GetInvertProjectionMatrix());
}

TEST(GfxDeviceBase, TextureSizeLimitIsInclusive) {
  NullGfxDevice device;
  const int limit = GetDeviceCaps().maxRenderTextureSize;
  EXPECT_TRUE(device.IsTextureSizeSupported(limit, limit, 0));
  EXPECT_FALSE(device.IsTextureSizeSupported(limit + 1, 1, 0));
}

// Textures are created while loading on other threads.
TEST(GfxDeviceBase, TextureIDsAreNonZeroAndDistinctAcrossThreads) {
  NullGfxDevice device;
  constexpr int kThreads = 8, kIDsPerThread = 1000;
  std::vector<std::vector<GfxTextureId>> ids(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kIDsPerThread; ++i)
        ids[t].push_back(device.CreateTextureID());
    });
  for (std::thread& thread : threads)
    thread.join();
  std::set<GfxTextureId> distinct;
  for (const std::vector<GfxTextureId>& list : ids)
    distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kIDsPerThread));
  EXPECT_EQ(distinct.count(0), 0u);
}

TEST(GfxDeviceBase, SpotLightAttenuationFollowsItsAngle) {
  NullGfxDevice device;
  device.GetBuiltinParamValues().GetWritableMatrixParam(kShaderMatView).SetIdentity();
  VertexLightRecord spot{{1, 2, 3, 1}, {0, 0, 1, 0}, {1, 1, 1, 1}, 10.0f, 0.5f, 90.0f, 0};
  device.SetupVertexLightParams(2, spot);
  const Vector4f& attenuation = device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightAtten0 + 2);
  const float cos45 = std::cos(static_cast<float>(M_PI) / 4), cos22 = std::cos(static_cast<float>(M_PI) / 8);
  EXPECT_FLOAT_EQ(attenuation.x, cos45);
  EXPECT_FLOAT_EQ(attenuation.y, 1.0f / (cos22 - cos45));
  EXPECT_FLOAT_EQ(attenuation.z, 0.5f);
  EXPECT_FLOAT_EQ(attenuation.w, 100.0f);
  EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kShaderVecSpotDirection0 + 2).z, -1.0f);
  EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightPosition0 + 2).w, 1.0f);

  VertexLightRecord directional{{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 1.0f, 0.0f, 0.0f, 1};
  device.SetupVertexLightParams(0, directional);
  const Vector4f& position = device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightPosition0);
  EXPECT_EQ(position.z, -1.0f);
  EXPECT_EQ(position.w, 0.0f);
  EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightAtten0).x, -1.0f);
}

TEST(GfxDeviceBase, ScreenMemoryCountsEverySampleOfBackAndDepth) {
  GfxDeviceStats stats;
  stats.SetScreenParams(100, 50, 4, 4, 4, 2);
  EXPECT_EQ(stats.GetScreenParams().memoryBytes, 100000);
  stats.SetScreenParams(10, 10, -1, -1, -1, -1);  // negative values keep the previous ones
  EXPECT_EQ(stats.GetScreenParams().memoryBytes, 10 * 10 * (4 + 2 * 8));
}

TEST(GfxDeviceBase, ImmediateShapes) {
  NullGfxDevice device;
  device.ImmediateShape(0, 0, 0, 1, 0);
  EXPECT_EQ(device.GetImmediatePrimitive(), kPrimitiveQuads);
  EXPECT_EQ(device.GetImmediateVertexCount(), 24);
  device.ImmediateShape(0, 0, 0, 1, 1);
  EXPECT_EQ(device.GetImmediatePrimitive(), kPrimitiveTriangles);
  EXPECT_EQ(device.GetImmediateVertexCount(), 108);

  NullGfxDevice unknownShape;
  LogCapture log;
  unknownShape.ImmediateShape(0, 0, 0, 1, 2);
  EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
  EXPECT_EQ(unknownShape.GetImmediatePrimitive(), -1);
}

TEST(GfxDeviceBase, RecordingIsRefusedByDirectDevices) {
  NullGfxDevice device;
  LogCapture log;
  device.RecordSetColor(0, nullptr);
  EXPECT_TRUE(log.Contains("GfxDevice does not support recording"));
}

TEST(GfxDeviceBase, DeviceProjectionForNonOpenGLClipSpace) {
  Matrix4x4f matrix;
  matrix.SetIdentity();
  CalculateDeviceProjectionMatrix(matrix, true, true);
  EXPECT_TRUE(matrix.IsIdentity(0.0001f));
  CalculateDeviceProjectionMatrix(matrix, false, true);
  EXPECT_EQ(matrix.Get(1, 1), -1.0f);
  EXPECT_EQ(matrix.Get(2, 2), 0.5f);
  EXPECT_EQ(matrix.Get(2, 3), 0.5f);
}

TEST(GfxTextureIdMap, FindsInsertsErasesAndResizes) {
  GfxTextureIdMap map;
  for (GfxTextureId id = 1; id <= 1000; ++id)
    map.Insert(id, GfxNativeHandle{id} * 10);
  EXPECT_EQ(map.Size(), 1000u);
  EXPECT_GE(map.BucketCount(), 2001u);
  EXPECT_EQ(map.Find(500), 5000u);
  map.Insert(500, 7);
  EXPECT_EQ(map.Find(500), 7u);
  for (GfxTextureId id = 1; id <= 990; ++id)
    map.Erase(id);
  EXPECT_EQ(map.Find(5), 0u);
  EXPECT_EQ(map.Find(995), 9950u);
  EXPECT_LT(map.BucketCount(), 2048u);
  map.Insert(GfxTextureIdMap::kEmptyKey, 1);  // the marker keys cannot be stored
  EXPECT_EQ(map.Size(), 10u);
}

TEST(GpuProgramFactory, RefusesOtherKindsAndReportsUnknownStrings) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {{"!!GLES3 text", nullptr},  // an OpenGL ES 3 program on another device: nothing
                        {"!!GLES text", nullptr},   // no OpenGL ES 2 device is current
                        {"vs_2_0", nullptr},
                        {"abc", "Unrecognized program string: abc ..."},
                        {"0123456789abcdefghijklmnopqrst", "Unrecognized program string: 0123456789 ..."},
                        {"", "Empty program string"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    GpuProgramCreationRecord record;
    EXPECT_EQ(CreateGpuProgramFromSource(c.source, record), nullptr);
    if (c.message == nullptr) {
      EXPECT_TRUE(record.GetMessages().empty());
    } else {
      ASSERT_EQ(record.GetMessages().size(), 1u);
      EXPECT_EQ(record.GetMessages()[0], c.message);
    }
  }
  LogCapture log;
  GpuProgramCreationRecord record;
  EXPECT_EQ(CreateGpuProgramFromSource("!!error", record), nullptr);
  EXPECT_TRUE(log.Contains("Shader had programs with errors, disabling subshader"));
  EXPECT_TRUE(CanUseGpuProgramString("!!ARBfp1.0"));  // the null device can use every string
}

}  // namespace
