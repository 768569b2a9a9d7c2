#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLES2/VBOGLES2.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

using VertexBuffers = GLES20DeviceTest;

// A quad over the whole target: interleaved position (12 bytes) and colour (4 bytes).
struct ColoredQuad {
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};

  explicit ColoredQuad(uint32_t rgba, float scale = 1.0f) {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      const float position[3] = {corner[0] * scale, corner[1] * scale, 0};
      Append(position, sizeof(position));
      Append(&rgba, sizeof(rgba));
    }
  }
  void Append(const void* data, size_t size) {
    const auto* bytesIn = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), bytesIn, bytesIn + size);
  }
  VertexBufferData Vertices() const {
    VertexBufferData data;
    data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kMeshChannelColor] = {0, 12, kChannelFormatColor, 4};
    data.streams[0] = {(1u << kMeshChannelVertex) | (1u << kMeshChannelColor), 0, 0, 0, 16, 0};
    data.buffer = bytes.data();
    data.bufferSize = bytes.size();
    data.vertexCount = 4;
    return data;
  }
};

VertexChannelBindings DefaultBindings() {
  VertexChannelBindings bindings;
  bindings.Bind(kMeshChannelVertex, 1);
  bindings.Bind(kMeshChannelColor, 2);
  return bindings;
}

TEST_F(VertexBuffers, AMeshDrawsFromItsBuffer) {
  const ColoredQuad quad(0xFF00FF00u);  // green, alpha 255
  VBO* vbo = Device().CreateVBO();
  vbo->UpdateVertexData(quad.Vertices());
  vbo->UpdateIndexData({quad.indices.data(), 6, 0});
  ClearBackBuffer(0, 0, 0, 1);
  vbo->DrawVBO(DefaultBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Device().GetFrameStats().GetCounters().drawCalls, 1);
  EXPECT_EQ(Device().GetFrameStats().GetCounters().triangles, 2);
  Device().DeleteVBO(vbo);
}

// After a lost context the buffer is drawn again from its CPU copy, and the fixed-function program is
// generated anew.
TEST_F(VertexBuffers, ASimulatedContextRecreationReuploadsFromTheCPUCopy) {
  const ColoredQuad quad(0xFFFF0000u);  // blue
  VBO* vbo = Device().CreateVBO();
  vbo->SetVertexStreamMode(0, kStreamModeWritePersist);  // keeps its CPU copy
  vbo->UpdateVertexData(quad.Vertices());
  vbo->UpdateIndexData({quad.indices.data(), 6, 0});
  vbo->DrawVBO(DefaultBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
  Device().RecreateResourcesAfterContextLoss();
  EXPECT_TRUE(vbo->IsVertexBufferLost());
  ClearBackBuffer(0, 0, 0, 1);
  GLCallRecorder recorder;
  vbo->DrawVBO(DefaultBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
  EXPECT_EQ(recorder.Count("BufferData", GL_ARRAY_BUFFER), 1);
  EXPECT_EQ(recorder.Count("BufferData", GL_ELEMENT_ARRAY_BUFFER), 1);
  EXPECT_EQ(recorder.Count("LinkProgram"), 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, MappingADynamicBufferCyclesThroughThreeBuffers) {
  GetDeviceCaps().preferClientMemory = false;
  const ColoredQuad quad(0xFFFFFFFFu);
  auto* vbo = static_cast<GLES2VBO*>(Device().CreateVBO());
  vbo->SetVertexStreamMode(0, kStreamModeDynamic);
  vbo->UpdateVertexData(quad.Vertices());
  EXPECT_EQ(vbo->GetVertexBufferCount(), 3);
  std::vector<GLuint> mapped;
  for (int i = 0; i < 3; ++i) {
    VertexStreamMapping mapping;
    ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
    EXPECT_EQ(mapping.stride, 16u);
    std::memcpy(mapping.data, quad.bytes.data(), quad.bytes.size());
    mapped.push_back(vbo->GetCurrentVertexBuffer());
    vbo->UnmapVertexStream(0);
  }
  EXPECT_NE(mapped[0], mapped[1]);
  EXPECT_NE(mapped[1], mapped[2]);
  EXPECT_NE(mapped[0], mapped[2]);
  Device().DeleteVBO(vbo);
}

TEST_F(VertexBuffers, DynamicChunks) {
  DynamicVBO& dynamic = Device().GetDynamicVBO();
  const uint32_t channels = (1u << kMeshChannelVertex) | (1u << kMeshChannelColor);
  void* vertices = nullptr;
  uint16_t* indices = nullptr;

  // Quads take no indices and draw six per four vertices.
  ASSERT_TRUE(dynamic.GetChunk(channels, 4, 6, kDrawQuads, &vertices, &indices));
  EXPECT_EQ(indices, nullptr);
  const ColoredQuad quad(0xFF0000FFu);  // red
  const uint8_t* order[4] = {&quad.bytes[0], &quad.bytes[16], &quad.bytes[32], &quad.bytes[48]};
  // The quad list reads vertices 1, 2, 0 and 2, 3, 0: any winding covers the target.
  for (size_t i = 0; i < 4; ++i)
    std::memcpy(static_cast<uint8_t*>(vertices) + i * 16, order[i], 16);
  dynamic.ReleaseChunk(4, 0);
  ClearBackBuffer(0, 0, 0, 1);
  GLCallRecorder recorder;
  dynamic.DrawChunk(DefaultBindings());
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "DrawElements") {
      EXPECT_EQ(call.args[1], 6);
    }

  // Triangles with vertices but no indices make an empty chunk that draws nothing.
  ASSERT_TRUE(dynamic.GetChunk(channels, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
  dynamic.ReleaseChunk(4, 0);
  recorder.Clear();
  dynamic.DrawChunk(DefaultBindings());
  EXPECT_EQ(recorder.Count("DrawElements") + recorder.Count("DrawArrays"), 0);
}

TEST_F(VertexBuffers, DynamicBatchingDrawsSeveralMeshesAtOnce) {
  const ColoredQuad quad(0xFF00FFFFu, 0.25f);  // yellow, a quarter of the target
  const VertexBufferData vertices = quad.Vertices();
  const IndexBufferData indices{quad.indices.data(), 6, 0};
  ClearBackBuffer(0, 0, 0, 1);
  Device().ResetFrameStats();
  Device().BeginDynamicBatching(DefaultBindings(), (1u << kMeshChannelVertex) | (1u << kMeshChannelColor), 8,
                                12, kPrimitiveTriangles);
  for (float x : {-0.5f, 0.5f}) {
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, 0, 0));
    Device().DynamicBatchMesh(matrix, vertices, 0, 4, indices, 0, 6);
  }
  Device().EndDynamicBatching(0);
  EXPECT_EQ(ReadPixel(16, 32), (std::array<uint8_t, 4>{255, 255, 0, 255}));
  EXPECT_EQ(ReadPixel(48, 32), (std::array<uint8_t, 4>{255, 255, 0, 255}));
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  const GfxDeviceStats::Counters& stats = Device().GetFrameStats().GetCounters();
  EXPECT_EQ(stats.drawCalls, 1);
  EXPECT_EQ(stats.batchedDrawCalls, 2);
  EXPECT_EQ(stats.batchedTriangles, 4);
}

}  // namespace
