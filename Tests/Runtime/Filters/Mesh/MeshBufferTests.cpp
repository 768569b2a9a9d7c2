#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"

namespace meshbuffertest {

// A device buffer that keeps what it was handed: the skinned mesh renderer's own buffer, as the mesh sees it.
class RecordingVBO final : public VBO {
 public:
  void UpdateVertexData(const VertexBufferData& data) override {
    vertices = data;
    ++vertexUploads;
  }
  void UpdateIndexData(const IndexBufferData& data) override {
    indices = data;
    ++indexUploads;
  }
  void DrawVBO(const VertexChannelBindings&, uint32_t, uint32_t, PrimitiveKind, uint32_t, uint32_t) override {
  }
  void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t, PrimitiveKind, uint32_t,
                         uint32_t, uint32_t) override {}
  bool MapVertexStream(VertexStreamMapping&, uint32_t) override { return false; }
  void UnmapVertexStream(uint32_t) override {}
  bool IsVertexBufferLost() const override { return false; }
  int GetRuntimeMemorySize() const override { return 0; }

  VertexBufferData vertices;
  IndexBufferData indices;
  int vertexUploads = 0;
  int indexUploads = 0;
};

using MeshBufferTest = meshtest::MeshFixture;

TEST_F(MeshBufferTest, DescriptorsAddWhiteColoursAndAliasTheFirstUVSet) {
  Mesh& mesh = MakeTriangle();
  const Vector2f uvs[] = {{0.25f, 0.5f}, {1, 0}, {0, 1}};
  mesh.SetUV(0, uvs, 3);
  VertexBufferData data;
  mesh.GetVertexBufferData(data, 0x1D);
  EXPECT_TRUE(mesh.GetVertexData().HasChannel(kMeshChannelColor));  // the mesh itself gained the colours
  ColorRGBA32 colors[3];
  mesh.GetColors32(colors);
  EXPECT_EQ(colors[2].r, 255);
  EXPECT_EQ(colors[2].a, 255);
  const ChannelInfo& uv1 = data.channels[kMeshChannelTexCoord1];
  EXPECT_EQ(uv1.offset, data.channels[kMeshChannelTexCoord0].offset);
  EXPECT_EQ(uv1.dimension, 2);
  EXPECT_NE(data.streams[uv1.stream].channelMask & 0x10u, 0u);
  EXPECT_FALSE(mesh.GetVertexData().HasChannel(kMeshChannelTexCoord1));
  EXPECT_EQ(data.vertexCount, 3u);
  EXPECT_EQ(data.buffer, mesh.GetVertexData().GetDataPointer());
}

TEST_F(MeshBufferTest, CopiesIntoAnotherBufferOnlyWithIndices) {
  Mesh& mesh = Make();
  const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh.SetVertices(positions, 4);
  RecordingVBO vbo;
  EXPECT_FALSE(mesh.CopyToVBO(1, vbo));
  mesh.SetSubMeshCount(2, false);
  const uint32_t quad[] = {0, 1, 3, 2};
  const uint32_t line[] = {0, 3};
  mesh.SetTriangles(quad, 4, 0, kTopologyQuads);
  mesh.SetTriangles(line, 2, 1, kTopologyLines);
  EXPECT_TRUE(mesh.CopyToVBO(1, vbo));
  EXPECT_EQ(vbo.indices.count, 6u);
  EXPECT_EQ(vbo.indices.flags, (1u << kTopologyQuads) | (1u << kTopologyLines));
  EXPECT_EQ(vbo.vertices.vertexCount, 4u);
  EXPECT_TRUE(mesh.AreVerticesDirty());  // the mesh's own upload is still due
}

TEST_F(MeshBufferTest, SkinInfluencesComeInThreeShapes) {
  Mesh& mesh = MakeTriangle();
  EXPECT_EQ(mesh.GetSkinInfluence(4), nullptr);
  const BoneInfluence weights[] = {
      {{0.5f, 0.25f, 0.25f, 0}, {3, 1, 2, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 7}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}};
  ASSERT_TRUE(mesh.SetBoneWeights(weights, 3));
  const auto* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluence(2));
  EXPECT_FLOAT_EQ(two[0].weight[0], 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(two[0].weight[1], 1.0f / 3.0f);
  EXPECT_EQ(two[0].boneIndex[0], 3);
  EXPECT_EQ(two[1].weight[0], 0.0f);  // two zero weights stay zero, not NaN
  EXPECT_EQ(two[1].weight[1], 0.0f);
  const auto* one = static_cast<const int32_t*>(mesh.GetSkinInfluence(1));
  EXPECT_EQ(one[2], 2);
  EXPECT_EQ(mesh.GetSkinInfluence(4), mesh.GetBoneWeights().data());
  EXPECT_EQ(mesh.GetSkinInfluence(3), nullptr);
  EXPECT_EQ(mesh.GetMaxBoneIndex(), 7);  // weights of 0 count too
}

TEST_F(MeshBufferTest, BoneBoundsFollowBindPosesWeightsAndShapes) {
  Mesh& mesh = MakeTriangle();
  Matrix4x4f poses[3];
  for (Matrix4x4f& pose : poses)
    pose.SetIdentity();
  poses[1].SetTranslate(Vector3f(10, 0, 0));
  mesh.SetBindposes(poses, 3);
  for (const MinMaxAABB& box : mesh.GetCachedBonesBounds())
    EXPECT_FALSE(box.IsValid());  // no weights: every box empty

  Mesh& skinned = MakeTriangle();
  skinned.SetBindposes(poses, 3);
  const BoneInfluence weights[] = {
      {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
  skinned.SetBoneWeights(weights, 3);
  const std::vector<MinMaxAABB> bounds = skinned.GetCachedBonesBounds();
  ASSERT_EQ(bounds.size(), 3u);
  EXPECT_EQ(bounds[1].m_Min.x, 10.0f);
  EXPECT_EQ(bounds[1].m_Max.x, 11.0f);
  EXPECT_EQ(bounds[0].m_Max.y, 2.0f);
  EXPECT_FALSE(bounds[2].IsValid());

  // A new bind pose of the same count keeps the boxes; new positions rebuild them.
  poses[1].SetTranslate(Vector3f(20, 0, 0));
  skinned.SetBindposes(poses, 3);
  EXPECT_EQ(skinned.GetCachedBonesBounds()[1].m_Min.x, 10.0f);
  const Vector3f moved[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 5}};
  skinned.SetVertices(moved, 3);
  EXPECT_EQ(skinned.GetCachedBonesBounds()[1].m_Min.x, 20.0f);

  skinned.GetBlendShapeData().vertices.push_back(BlendShapeVertex{{0, -3, 0}, {}, {}, 0});
  skinned.SetVertices(moved, 3);
  EXPECT_EQ(skinned.GetCachedBonesBounds()[1].m_Min.y, -3.0f);
}

}  // namespace meshbuffertest
