// OpenGL ES 3 buffers on Mesa: the pool's reuse, in-use window and idle collection; mesh buffers with
// rotating dynamic streams and quad conversion; streamed chunks; immediate mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/VBOGLES30.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLES3TestDevice.h"

namespace {

using GLES30Buffers = GLES30DeviceTest;

TEST_F(GLES30Buffers, ThePoolReusesABufferOnlyWithinTwiceTheRequest) {
  BufferManagerGLES30 pool;
  DataBufferGLES30* small = pool.Acquire(1500, kBufferStaticVertices);
  DataBufferGLES30* large = pool.Acquire(2500, kBufferStaticVertices);
  pool.Release(large);
  pool.Release(small);
  EXPECT_EQ(pool.Acquire(1000, kBufferStaticVertices), small);
  DataBufferGLES30* fresh = pool.Acquire(700, kBufferStaticVertices);
  EXPECT_NE(fresh, large);
  EXPECT_EQ(fresh->GetSize(), 700u);
  for (DataBufferGLES30* buffer : {small, fresh})
    pool.Release(buffer);
}

TEST_F(GLES30Buffers, ABufferDrawnThisFrameWaitsTwoFrameStepsBeforeReuse) {
  BufferManagerGLES30 pool;
  DataBufferGLES30* buffer = pool.Acquire(64, kBufferDynamicVertices);
  buffer->MarkUsed();
  pool.Release(buffer);
  DataBufferGLES30* other = pool.Acquire(64, kBufferDynamicVertices);
  EXPECT_NE(other, buffer);  // a new one: the first is still read
  pool.FrameStep();
  EXPECT_EQ(pool.GetReleasedCount(), 1u);
  pool.FrameStep();
  EXPECT_EQ(pool.GetReleasedCount(), 0u);
  EXPECT_EQ(pool.Acquire(64, kBufferDynamicVertices), buffer);
  pool.Release(buffer);
  pool.Release(other);
}

TEST_F(GLES30Buffers, IdleBuffersAreCollectedEveryTenthFrameLargeOnesSooner) {
  struct Case {
    uint32_t size;
    uint32_t collectedAt;
  };
  for (const Case c : {Case{6000, 160}, Case{100, 160}, Case{300000, 110}}) {
    SCOPED_TRACE(c.size);
    BufferManagerGLES30 pool;
    while (pool.GetFrame() < 100)
      pool.FrameStep();
    DataBufferGLES30* buffer = pool.Acquire(c.size, kBufferStaticIndices);
    buffer->MarkUsed();
    pool.Release(buffer);
    uint32_t collected = 0;
    while (collected == 0 && pool.GetFrame() < 300) {
      pool.FrameStep();
      if (pool.GetFreeCount(kBufferStaticIndices) == 0 && pool.GetReleasedCount() == 0)
        collected = pool.GetFrame();
    }
    EXPECT_EQ(collected, c.collectedAt);
  }
}

// A quad of two triangles over the whole target, positions and colours in one stream.
struct QuadMesh {
  struct Vertex {
    float position[3];
    uint32_t color;
  };
  Vertex vertices[4] = {
      {{-1, -1, 0}, 0xFF0000FF}, {{1, -1, 0}, 0xFF0000FF}, {{1, 1, 0}, 0xFF0000FF}, {{-1, 1, 0}, 0xFF0000FF}};
  uint16_t quadIndices[6] = {0, 1, 2, 3, 9, 9};

  VertexBufferData Upload() const {
    VertexBufferData data;
    data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kMeshChannelColor] = {0, 12, kChannelFormatColor, 4};
    data.streams[0].channelMask = (1u << kMeshChannelVertex) | (1u << kMeshChannelColor);
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<const uint8_t*>(vertices);
    data.bufferSize = sizeof(vertices);
    data.vertexCount = 4;
    return data;
  }
};

VertexChannelBindings PositionAndColor() {
  VertexChannelBindings bindings;
  bindings.Bind(kMeshChannelVertex, 1);
  bindings.Bind(kMeshChannelColor, 2);
  return bindings;
}

TEST_F(GLES30Buffers, AQuadMeshIsConvertedToTrianglesAndDrawn) {
  QuadMesh mesh;
  VBO* vbo = Device().CreateVBO();
  vbo->UpdateVertexData(mesh.Upload());
  vbo->UpdateIndexData({mesh.quadIndices, 6, 0});
  UseNoTextureStages(Device());
  ClearTarget(0, 0, 1, 1);
  GLCallRecorder recorder;
  vbo->DrawVBO(PositionAndColor(), 0, 6, kPrimitiveQuads, 0, 4);
  ASSERT_EQ(recorder.Count("DrawElements", GL_TRIANGLES), 1);
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "DrawElements") {  // one quad; the two extra indices ignored
      EXPECT_EQ(call.args[1], 6);
    }
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Device().GetFrameStats().GetCounters().triangles, 2);
  // A draw past the indices the buffer holds is refused.
  vbo->DrawVBO(PositionAndColor(), 4, 6, kPrimitiveTriangles, 0, 4);
  EXPECT_EQ(recorder.Count("DrawElements"), 1);
  Device().DeleteVBO(vbo);
}

TEST_F(GLES30Buffers, ADynamicStreamDrawnThisFrameMovesToItsNextBuffer) {
  QuadMesh mesh;
  auto* vbo = static_cast<GLES3VBO*>(Device().CreateVBO());
  vbo->SetVertexStreamMode(0, kStreamModeDynamic);
  vbo->UpdateVertexData(mesh.Upload());
  vbo->UpdateIndexData({mesh.quadIndices, 4, 0});
  VertexStreamMapping mapping;
  ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
  vbo->UnmapVertexStream(0);
  EXPECT_EQ(vbo->GetCurrentBufferIndex(0), 0);  // not drawn yet: rewritten in place
  vbo->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 4);
  ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
  std::memcpy(mapping.data, mesh.vertices, sizeof(mesh.vertices));
  vbo->UnmapVertexStream(0);
  EXPECT_EQ(vbo->GetCurrentBufferIndex(0), 1);
  Device().DeleteVBO(vbo);
}

TEST_F(GLES30Buffers, SmallChunksStayInClientMemoryLargeOnesGoToPooledBuffers) {
  DynamicVBO& dynamic = Device().GetDynamicVBO();
  auto& buffers = static_cast<DynamicGLES3VBO&>(dynamic);
  struct Case {
    uint32_t vertices;
    bool buffered;
  };
  for (const Case c : {Case{2, false}, Case{200, true}}) {  // 48 bytes; 4800 bytes (stride 24)
    SCOPED_TRACE(c.vertices);
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    const uint32_t channels =
        (1u << kMeshChannelVertex) | (1u << kMeshChannelColor) | (1u << kMeshChannelTexCoord0);
    ASSERT_TRUE(dynamic.GetChunk(channels, c.vertices, 0, kDrawTriangleStrip, &vertices, &indices));
    std::memset(vertices, 0, c.vertices * 24);
    dynamic.ReleaseChunk(c.vertices, 0);
    EXPECT_EQ(buffers.GetVertexBuffer() != nullptr, c.buffered);
    GLCallRecorder recorder;
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_EQ(recorder.Count("DrawArrays", GL_TRIANGLE_STRIP), 1);
  }
}

TEST_F(GLES30Buffers, ImmediateTrianglesRestartWhenAVertexMeets2046Pending) {
  UseNoTextureStages(Device());
  GLCallRecorder recorder;
  Device().ImmediateBegin(kPrimitiveTriangles);
  for (int vertex = 0; vertex < 2047; ++vertex)
    Device().ImmediateVertex(0, 0, 0);
  EXPECT_EQ(recorder.Count("DrawArrays"), 1);
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "DrawArrays") {
      EXPECT_EQ(call.args[2], 2046);
    }
  Device().ImmediateEnd();
  EXPECT_EQ(recorder.Count("DrawArrays"), 2);
  recorder.Clear();
  Device().ImmediateEnd();  // empty: nothing
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(GLES30Buffers, ImmediateQuadsDrawFromClientMemoryBelow2048Bytes) {
  UseNoTextureStages(Device());
  ClearTarget(0, 0, 0, 1);
  struct Case {
    int quads;
    int bufferData;  // array-buffer uploads: 412-byte vertices reach 2048 bytes at the fifth
  };
  for (const Case c : {Case{1, 0}, Case{2, 1}}) {
    GLCallRecorder recorder;
    Device().ImmediateBegin(kPrimitiveQuads);
    Device().ImmediateColor(0, 1, 0, 1);
    for (int quad = 0; quad < c.quads; ++quad) {
      Device().ImmediateVertex(-1, -1, 0);
      Device().ImmediateVertex(1, -1, 0);
      Device().ImmediateVertex(1, 1, 0);
      Device().ImmediateVertex(-1, 1, 0);
    }
    Device().ImmediateEnd();
    EXPECT_EQ(recorder.Count("BufferData", GL_ARRAY_BUFFER), c.bufferData);
    EXPECT_EQ(recorder.Count("DrawElements", GL_TRIANGLES), 1);
    EXPECT_EQ(ReadPixel(40, 20), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  }
}

}  // namespace
