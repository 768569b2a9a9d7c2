#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace meshediting {

using MeshEditingTest = meshtest::MeshFixture;

std::vector<Vector3f> Grid(size_t count) {
  std::vector<Vector3f> positions(count);
  for (size_t i = 0; i < count; ++i)
    positions[i] = Vector3f(float(i % 256), float(i / 256), 0.0f);
  return positions;
}

TEST_F(MeshEditingTest, VertexCountLimitIs65535) {
  Mesh& mesh = Make();
  const std::vector<Vector3f> positions = Grid(65536);
  mesh.SetVertices(positions.data(), 65535);
  EXPECT_EQ(mesh.GetVertexCount(), 65535u);
  LogCapture log;
  mesh.SetVertices(positions.data(), 65536);
  EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
  EXPECT_EQ(mesh.GetVertexCount(), 65535u);
}

TEST_F(MeshEditingTest, ShrinkingBelowUsedIndicesNeedsTheTrianglesClearedFirst) {
  Mesh& mesh = MakeTriangle();
  const Vector3f two[] = {{0, 0, 0}, {1, 1, 1}};
  {
    LogCapture log;
    mesh.SetVertices(two, 2);
    EXPECT_TRUE(log.Contains("Mesh.vertices is too small."));
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
  }
  mesh.SetTriangles(nullptr, 0, 0, kTopologyTriangles);
  mesh.SetVertices(two, 2);
  EXPECT_EQ(mesh.GetVertexCount(), 2u);
}

TEST_F(MeshEditingTest, GrowingFillsNewVerticesWithDefaults) {
  Mesh& mesh = MakeTriangle();
  const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const Vector2f uvs[] = {{0.5f, 0.25f}, {1, 1}, {0, 1}};
  const ColorRGBA32 colors[] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}};
  mesh.SetNormals(normals, 3);
  mesh.SetUV(0, uvs, 3);
  mesh.SetUV(1, uvs, 3);
  mesh.SetColors32(colors, 3);
  const std::vector<Vector3f> five = Grid(5);
  mesh.SetVertices(five.data(), 5);
  std::vector<Vector3f> gotNormals(5);
  std::vector<ColorRGBA32> gotColors(5);
  std::vector<Vector2f> uv0(5), uv1(5);
  mesh.GetNormals(gotNormals.data());
  mesh.GetColors32(gotColors.data());
  mesh.GetUV(0, uv0.data());
  mesh.GetUV(1, uv1.data());
  EXPECT_EQ(gotNormals[2].z, 1.0f);
  EXPECT_EQ(gotColors[2].r, 1);
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(gotNormals[i].z, 0.0f);
    EXPECT_EQ(gotColors[i].r, 255);
    EXPECT_EQ(gotColors[i].a, 255);
    EXPECT_EQ(uv1[i].x, uv0[i].x);  // the second set starts as a copy of the first
  }
}

TEST_F(MeshEditingTest, BoundsFollowCountChangesAndRecalculation) {
  Mesh& mesh = MakeTriangle();
  const AABB before = mesh.GetBounds();
  EXPECT_EQ(before.m_Extent.y, 1.0f);
  const Vector3f moved[] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
  mesh.SetVertices(moved, 3);
  EXPECT_EQ(mesh.GetBounds().m_Extent.x, before.m_Extent.x);
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.GetBounds().m_Extent.x, 2.0f);
  EXPECT_EQ(mesh.GetSubMesh(0).localAABB.m_Center.x, 2.0f);

  BlendShapeData& shapes = mesh.GetBlendShapeData();
  shapes.vertices.push_back(BlendShapeVertex{{0, 0, 6}, {}, {}, 2});
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.GetBounds().m_Extent.z, 3.0f);
}

TEST_F(MeshEditingTest, AttributeArraysMustMatchTheVertexCount) {
  Mesh& mesh = MakeTriangle();
  const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const Vector4f tangents[] = {{1, 0, 0, 1}, {1, 0, 0, 1}};
  const Vector2f uvs[] = {{0, 0}};
  const ColorRGBAf colors[] = {{2.0f, 0.5f, -1.0f, NAN}};
  struct Case {
    const char* message;
    void (*set)(Mesh&, const void*);
    const void* data;
  };
  const Case cases[] = {
      {"Mesh.normals is out of bounds.",
       [](Mesh& m, const void* d) { m.SetNormals(static_cast<const Vector3f*>(d), 4); }, normals},
      {"Mesh.tangents is out of bounds.",
       [](Mesh& m, const void* d) { m.SetTangents(static_cast<const Vector4f*>(d), 2); }, tangents},
      {"Mesh.uv is out of bounds.",
       [](Mesh& m, const void* d) { m.SetUV(0, static_cast<const Vector2f*>(d), 1); }, uvs},
      {"Mesh.uv2 is out of bounds.",
       [](Mesh& m, const void* d) { m.SetUV(1, static_cast<const Vector2f*>(d), 1); }, uvs},
      {"Mesh.colors is out of bounds.",
       [](Mesh& m, const void* d) { m.SetColors(static_cast<const ColorRGBAf*>(d), 1); }, colors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LogCapture log;
    c.set(mesh, c.data);
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(mesh.GetChannelsMask(), 1u);
  }
  mesh.SetNormals(normals, 3);
  EXPECT_TRUE(mesh.GetVertexData().HasChannel(kMeshChannelNormal));
  mesh.SetNormals(nullptr, 0);
  EXPECT_FALSE(mesh.GetVertexData().HasChannel(kMeshChannelNormal));

  const ColorRGBAf three[] = {{2.0f, 0.5f, -1.0f, NAN}, {0, 0, 0, 1}, {1, 1, 1, 1}};
  mesh.SetColors(three, 3);
  ColorRGBA32 packed[3];
  mesh.GetColors32(packed);
  EXPECT_EQ(packed[0].r, 255);
  EXPECT_EQ(packed[0].g, 128);
  EXPECT_EQ(packed[0].b, 0);
  EXPECT_EQ(packed[0].a, 0);
}

TEST_F(MeshEditingTest, StreamCompressedMeshesIgnoreAttributeSettersSilently) {
  Mesh& mesh = MakeTriangle();
  mesh.SetStreamCompression(1);
  const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  LogCapture log;
  mesh.SetNormals(normals, 3);
  mesh.SetVertices(normals, 2);
  mesh.RecalculateNormals();
  EXPECT_EQ(mesh.GetChannelsMask(), 1u);
  EXPECT_EQ(mesh.GetVertexCount(), 3u);
  EXPECT_TRUE(log.Text().empty());
}

TEST_F(MeshEditingTest, IndicesAreCheckedAndReadBackAsTriangles) {
  Mesh& mesh = Make();
  const std::vector<Vector3f> positions = Grid(6);
  mesh.SetVertices(positions.data(), 6);
  mesh.SetSubMeshCount(3, false);
  struct Case {
    std::vector<uint32_t> indices;
    uint32_t subMesh;
    int topology;
    const char* message;
    std::vector<uint32_t> triangles;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 0, kTopologyTriangles, "must be a multiple of 3", {}},
      {{0, 1, 2}, 3, kTopologyTriangles, "Submesh index is out of bounds", {}},
      {{0, 1, 6}, 0, kTopologyTriangles, "referencing out of bounds vertices", {}},
      {{0, 1, 2, 3}, 0, kTopologyQuads, nullptr, {0, 1, 2, 0, 2, 3}},
      {{0, 1, 2, 3}, 0, kTopologyTriangleStrip, nullptr, {0, 1, 2, 2, 1, 3}},
      {{0, 1, 1, 2}, 0, kTopologyTriangleStrip, nullptr, {}},
      {{0, 1, 2, 3}, 0, kTopologyLines, "Submesh topology is lines or points.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.indices) + " topology " + std::to_string(c.topology));
    LogCapture log;
    const bool accepted =
        mesh.SetTriangles(c.indices.data(), uint32_t(c.indices.size()), c.subMesh, c.topology);
    std::vector<uint32_t> triangles;
    mesh.GetSubMeshTriangles(triangles, 0);
    EXPECT_EQ(c.message != nullptr && c.topology != kTopologyLines, !accepted);
    if (c.message != nullptr) {
      EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    if (accepted) {
      EXPECT_EQ(triangles, c.triangles);
    }
  }
  EXPECT_FALSE(mesh.SetIndices(nullptr, 3, 0, kTopologyTriangles, 0));
}

TEST_F(MeshEditingTest, SubMeshesStayPackedInOrder) {
  Mesh& mesh = Make();
  const std::vector<Vector3f> positions = Grid(9);
  mesh.SetVertices(positions.data(), 9);
  mesh.SetSubMeshCount(3, false);
  const uint32_t six[] = {0, 1, 2, 3, 4, 5};
  const uint32_t three[] = {6, 7, 8};
  mesh.SetTriangles(six, 6, 0, kTopologyTriangles);
  mesh.SetTriangles(six, 6, 1, kTopologyTriangles);
  mesh.SetTriangles(three, 3, 2, kTopologyTriangles);
  EXPECT_EQ(mesh.GetSubMesh(2).firstByte, 24u);
  mesh.SetTriangles(three, 3, 1, kTopologyTriangles);
  EXPECT_EQ(mesh.GetSubMesh(2).firstByte, 18u);
  EXPECT_EQ(mesh.GetSubMesh(1).firstVertex, 6u);
  EXPECT_EQ(mesh.GetSubMesh(1).vertexCount, 3u);
  std::vector<uint32_t> all;
  mesh.GetTriangles(all);
  EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 7, 8}));
  uint32_t triangle[3];
  EXPECT_TRUE(mesh.GetTriangle(3, triangle));
  EXPECT_EQ(triangle[0], 6u);
  EXPECT_FALSE(mesh.GetTriangle(4, triangle));
  EXPECT_EQ(mesh.GetPrimitiveCount(), 4);

  mesh.SetSubMeshCount(1, false);
  EXPECT_EQ(mesh.GetTotalIndexCount(), 6u);
  mesh.SetSubMeshCount(0, false);
  EXPECT_EQ(mesh.GetSubMeshCount(), 0u);
  mesh.Clear(true);
  EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
  EXPECT_EQ(mesh.GetVertexCount(), 0u);
  EXPECT_EQ(mesh.GetChannelsMask(), 1u);
  mesh.Clear(false);
  EXPECT_EQ(mesh.GetChannelsMask(), 1u);  // no vertices: the empty layout stays
}

TEST_F(MeshEditingTest, BoneWeightsMoveChannelsIntoTheSkinnedLayout) {
  Mesh& mesh = MakeTriangle();
  const Vector2f uvs[] = {{0, 0}, {1, 0}, {0, 1}};
  mesh.SetUV(0, uvs, 3);
  EXPECT_EQ(mesh.GetVertexData().GetChannel(kMeshChannelTexCoord0).stream, 0);
  BoneInfluence weights[3];
  LogCapture log;
  EXPECT_FALSE(mesh.SetBoneWeights(weights, 2));
  EXPECT_TRUE(log.Contains("Mesh.boneWeights is out of bounds."));
  EXPECT_TRUE(mesh.SetBoneWeights(weights, 3));
  EXPECT_EQ(mesh.GetVertexData().GetChannel(kMeshChannelTexCoord0).stream, 1);
  Vector2f back[3];
  mesh.GetUV(0, back);
  EXPECT_EQ(back[1].x, 1.0f);
  EXPECT_TRUE(mesh.SetBoneWeights(nullptr, 0));
  EXPECT_EQ(mesh.GetVertexData().GetChannel(kMeshChannelTexCoord0).stream, 0);
}

TEST_F(MeshEditingTest, RecalculatedNormalsWeighByArea) {
  Mesh& mesh = Make();
  const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 4}};
  mesh.SetVertices(positions, 4);
  const uint32_t indices[] = {0, 1, 2, 0, 3, 1};
  mesh.SetTriangles(indices, 6, 0, kTopologyTriangles);
  mesh.RecalculateNormals();
  Vector3f normals[4];
  mesh.GetNormals(normals);
  EXPECT_FLOAT_EQ(normals[2].z, 1.0f);
  EXPECT_FLOAT_EQ(normals[3].y, 1.0f);
  // Vertex 0 shares a unit-area face (+z) and a four-times larger one (+y).
  EXPECT_NEAR(normals[0].y / normals[0].z, 4.0f, 1e-5f);
}

TEST_F(MeshEditingTest, TransformedCopiesRenormaliseDirections) {
  Mesh& source = MakeTriangle();
  const Vector3f normals[] = {{0, 0, 1}, {1, 0, 0}, {0.6f, 0.8f, 0}};
  source.SetNormals(normals, 3);
  struct Case {
    Vector3f scale;
    float expectedX;  // of the second normal after the copy
  };
  for (const Case& c : {Case{{2, 2, 2}, 1.0f}, Case{{2, 1, 1}, 1.0f}}) {
    Mesh& copy = Make();
    Matrix4x4f matrix;
    matrix.SetScale(c.scale);
    copy.CopyTransformed(source, matrix);
    Vector3f positions[3], turned[3];
    copy.GetVertices(positions);
    copy.GetNormals(turned);
    EXPECT_EQ(positions[1].x, c.scale.x);
    for (const Vector3f& n : turned)
      EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turned[1].x, c.expectedX);
    EXPECT_EQ(copy.GetTotalIndexCount(), 3u);
    EXPECT_EQ(copy.GetBounds().m_Extent.y, source.GetBounds().m_Extent.y);  // bounds are copied, not moved
  }
}

}  // namespace meshediting
