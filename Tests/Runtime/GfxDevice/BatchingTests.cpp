#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/GfxDevice/Internal/BatchGeometry.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace {

// A buffer that keeps its data on the CPU and records the indices it is asked to draw.
class RecordingVBO final : public BufferedVBO {
 public:
  void UpdateVertexData(const VertexBufferData& data) override { BufferVertexData(data, kCopyAllStreams); }
  void UpdateIndexData(const IndexBufferData&) override {}
  void DrawVBO(const VertexChannelBindings&, uint32_t, uint32_t, PrimitiveKind, uint32_t, uint32_t) override {
  }
  void DrawCustomIndexed(const VertexChannelBindings&, const void* indices, uint32_t indexCount,
                         PrimitiveKind, uint32_t rangeBegin, uint32_t rangeEnd, uint32_t) override {
    const auto* first = static_cast<const uint16_t*>(indices);
    drawnIndices.assign(first, first + indexCount);
    drawnRange[0] = rangeBegin;
    drawnRange[1] = rangeEnd;
  }
  bool IsVertexBufferLost() const override { return false; }

  std::vector<uint16_t> drawnIndices;
  uint32_t drawnRange[2] = {0, 0};
};

TEST(BatchIndices, StripsAreJoinedAndKeepTheirWinding) {
  struct Case {
    const char* name;
    bool strip;
    std::vector<std::vector<uint16_t>> meshes;
    int rebase;
    std::vector<uint16_t> expected;
  };
  const Case cases[] = {
      {"triangles are appended", false, {{0, 1, 2}, {3, 4, 5}}, 0, {0, 1, 2, 3, 4, 5}},
      {"strip 3 + 4", true, {{0, 1, 2}, {3, 4, 5, 6}}, 0, {0, 1, 2, 2, 2, 3, 3, 4, 5, 6}},
      {"rebased", false, {{0, 1, 2}}, 10, {10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> out(32);
    uint32_t written = 0;
    for (size_t mesh = 0; mesh < c.meshes.size(); ++mesh)
      written +=
          CopyBatchIndicesWithOffset(out.data(), written, 32, c.meshes[mesh].data(),
                                     static_cast<int>(c.meshes[mesh].size()), c.rebase, c.strip, mesh > 0);
    out.resize(written);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(BatchIndices, AMeshThatDoesNotFitIsLeftOutWhole) {
  const uint16_t mesh[] = {0, 1, 2, 3};
  std::vector<uint16_t> out(6, 0xFFFF);
  EXPECT_EQ(CopyBatchIndicesWithOffset(out.data(), 3, 6, mesh, 4, 0, false, true), 0u);
  EXPECT_EQ(out, std::vector<uint16_t>(6, 0xFFFF));
  const IndexBufferData indices{mesh, 4, 0};
  EXPECT_EQ(SourceIndexRange(indices, 2, 3), mesh + 1);
  EXPECT_EQ(SourceIndexRange(indices, 4, 3), nullptr);
}

TEST(StaticBatching, DrawsAllMeshesWithOneIndexedDrawAndCountsThem) {
  NullGfxDevice device;
  RecordingVBO vbo;
  const uint16_t first[] = {0, 1, 2};
  const uint16_t second[] = {4, 5, 6, 7};
  VertexChannelBindings channels;
  device.BeginStaticBatching(channels, kPrimitiveTriangleStrip);
  EXPECT_EQ(device.StaticBatchMesh(0, 3, {first, 3, 0}, 0, 3), 1);
  EXPECT_EQ(device.StaticBatchMesh(4, 4, {second, 4, 0}, 0, 4), 2);
  Matrix4x4f identity;
  identity.SetIdentity();
  device.EndStaticBatching(vbo, identity, 0, 0);
  EXPECT_EQ(vbo.drawnIndices, (std::vector<uint16_t>{0, 1, 2, 2, 2, 4, 4, 5, 6, 7}));
  EXPECT_EQ(vbo.drawnRange[0], 0u);
  EXPECT_EQ(vbo.drawnRange[1], 8u);
  const GfxDeviceStats::Counters& stats = device.GetFrameStats().GetCounters();
  EXPECT_EQ(stats.batches, 1);
  EXPECT_EQ(stats.batchedDrawCalls, 2);
  EXPECT_EQ(stats.batchedTriangles, 8);
  EXPECT_EQ(stats.batchedVertices, 7);
}

// Skinning jobs run on the job scheduler's workers, each writing its own mapped stream.
TEST(Skinning, JobsSkinIntoTheirMappedTargets) {
  CreateJobScheduler();
  NullGfxDevice device;
  constexpr size_t kMeshes = 8, kVertices = 64;
  std::vector<RecordingVBO> targets(kMeshes);
  std::vector<float> source(kVertices * 3);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<float>(i);
  std::vector<int32_t> influences(kVertices, 0);
  Matrix4x4f bone;
  bone.SetIdentity();
  bone.Get(0, 3) = 100.0f;
  VertexBufferData data;
  data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  data.streams[0] = {1, 0, 0, 0, 12, 0};
  data.vertexCount = kVertices;
  for (RecordingVBO& target : targets) {
    target.SetVertexStreamMode(0, kStreamModeDynamic);
    target.UpdateVertexData(data);
  }
  device.BeginSkinning(static_cast<int>(kMeshes));
  for (RecordingVBO& target : targets) {
    SkinMeshJob job;
    job.bones = &bone;
    job.influences = influences.data();
    job.sourceVertices = source.data();
    job.vertexCount = static_cast<int>(kVertices);
    EXPECT_TRUE(device.SkinMesh(job, &target));
  }
  device.EndSkinning();
  for (RecordingVBO& target : targets) {
    EXPECT_FALSE(target.IsVertexStreamMapped(0));
    float position[3];
    constexpr size_t kFifthVertex = size_t{12} * 5;
    std::memcpy(position, target.GetCopiedStreamPointer(0) + kFifthVertex, sizeof(position));
    EXPECT_EQ(position[0], 115.0f);
    EXPECT_EQ(position[1], 16.0f);
  }
  DestroyJobScheduler();
}

TEST(Skinning, ATargetThatCannotBeMappedIsRefused) {
  NullGfxDevice device;
  RecordingVBO target;  // stream mode 0: no CPU access, so it cannot be mapped
  device.BeginSkinning(1);
  EXPECT_FALSE(device.SkinMesh(SkinMeshJob(), &target));
  device.EndSkinning();
}

}  // namespace
