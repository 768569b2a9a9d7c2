#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

class CopyOnlyVBO final : public BufferedVBO {
 public:
  void UpdateVertexData(const VertexBufferData&) override {}
  void UpdateIndexData(const IndexBufferData&) override {}
  void DrawVBO(const VertexChannelBindings&, uint32_t, uint32_t, PrimitiveKind, uint32_t, uint32_t) override {
  }
  void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t, PrimitiveKind, uint32_t,
                         uint32_t, uint32_t) override {}
  bool IsVertexBufferLost() const override { return false; }
};

// Position in stream 0 (stride 12), uv in stream 1 (stride 8), nothing in stream 2.
VertexBufferData TwoStreams(const std::vector<uint8_t>& bytes) {
  VertexBufferData data;
  data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  data.channels[kMeshChannelTexCoord0] = {1, 0, kChannelFormatFloat, 2};
  data.streams[0] = {1u << kMeshChannelVertex, 0, 0, 0, 12, 0};
  data.streams[1] = {1u << kMeshChannelTexCoord0, 36, 0, 0, 8, 0};
  data.streams[2] = {0, 60, 0, 0, 16, 0};
  data.buffer = bytes.data();
  data.bufferSize = bytes.size();
  data.vertexCount = 3;
  return data;
}

TEST(BufferedVBO, CopiesStreamsAtSixteenByteOffsets) {
  std::vector<uint8_t> bytes(60);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i);
  CopyOnlyVBO vbo;
  vbo.BufferVertexData(TwoStreams(bytes), BufferedVBO::kCopyAllStreams);
  EXPECT_EQ(vbo.GetCopiedStream(0).offset, 0u);
  EXPECT_EQ(vbo.GetCopiedStream(1).offset, 48u);
  EXPECT_EQ(vbo.GetCopiedStream(2).stride, 0u);  // a stream without channels is not copied
  EXPECT_EQ(vbo.GetVertexCopySize(), 80u);
  EXPECT_EQ(vbo.GetRuntimeMemorySize(), 96);
  EXPECT_EQ(vbo.GetCopiedStreamPointer(1)[0], 36);
  uint32_t stride = 99;
  EXPECT_EQ(vbo.GetChannelDataAndStride(kMeshChannelNormal, stride), nullptr);
  EXPECT_EQ(stride, 0u);
  EXPECT_NE(vbo.GetChannelDataAndStride(kMeshChannelTexCoord0, stride), nullptr);
  EXPECT_EQ(stride, 8u);
}

TEST(BufferedVBO, CopiesOnlyWritableStreamsWhenAsked) {
  std::vector<uint8_t> bytes(60);
  CopyOnlyVBO vbo;
  vbo.SetVertexStreamMode(1, kStreamModeWritePersist);
  vbo.BufferVertexData(TwoStreams(bytes), BufferedVBO::kCopyWritableStreams);
  EXPECT_EQ(vbo.GetCopiedStream(0).channelMask, 0u);
  EXPECT_EQ(vbo.GetCopiedStream(1).offset, 0u);
  EXPECT_EQ(vbo.GetVertexCopySize(), 32u);
  VertexStreamMapping mapping;
  EXPECT_FALSE(vbo.MapVertexStream(mapping, 0));  // mode 0 cannot be mapped
  EXPECT_TRUE(vbo.MapVertexStream(mapping, 1));
  EXPECT_EQ(mapping.stride, 8u);
  EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
}

TEST(BufferedVBO, NeverReadsPastTheHandedOverData) {
  std::vector<uint8_t> bytes(40);  // too short for stream 1 (36 + 24)
  CopyOnlyVBO vbo;
  vbo.BufferVertexData(TwoStreams(bytes), BufferedVBO::kCopyAllStreams);
  EXPECT_EQ(vbo.GetVertexCopySize(), 80u);
}

TEST(VertexBuffers, QuadsToTrianglesStopsAtTheDestinationSize) {
  const uint16_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<uint16_t> triangles(12, 0);
  EXPECT_EQ(QuadsToTriangles(triangles.data(), 24, quads, 3), 2);
  EXPECT_EQ(triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST(VertexChannelBindings, DefaultPairsKeepTheBindingsDefault) {
  VertexChannelBindings bindings;
  bindings.Bind(kMeshChannelVertex, 1);
  bindings.Bind(kMeshChannelNormal, 3);
  bindings.Bind(kMeshChannelColor, 2);
  EXPECT_TRUE(bindings.isDefault);
  bindings.Bind(kMeshChannelTexCoord0, 6);
  EXPECT_FALSE(bindings.isDefault);
  bindings.Unbind(6);
  EXPECT_TRUE(bindings.isDefault);
  EXPECT_EQ(bindings.sourceMask, 0xFu);
}

TEST(VertexChannels, NamesAreMatchedWithoutCase) {
  EXPECT_EQ(GetShaderChannelFromName("texcoord1"), kMeshChannelTexCoord1);
  EXPECT_EQ(GetShaderChannelFromName("Vertex"), kMeshChannelVertex);
  EXPECT_EQ(GetShaderChannelFromName("TEXCOORD2"), -1);
  EXPECT_EQ(GetShaderChannelFromName("A_VERY_LONG_CHANNEL_NAME"), -1);
  EXPECT_EQ(GetDefaultVertexStride((1u << kMeshChannelVertex) | (1u << kMeshChannelColor)), 16);
}

}  // namespace
