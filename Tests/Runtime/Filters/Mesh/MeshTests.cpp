#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraClasses.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Filters/Mesh/IntermediateUser.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshClasses.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace meshclasstest {

class MeshClassesEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterCameraClasses, &RegisterMeshClasses};
    InitializeEngine(kLibraries);
    InitializeEngineGraphics();
  }
};

testing::Environment* const g_MeshEnvironment = testing::AddGlobalTestEnvironment(new MeshClassesEnvironment);

}  // namespace meshclasstest

namespace meshtest {

Mesh* NewMesh() {
  return static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, kMemDefault, kCreateObjectDefault));
}

void MeshFixture::TearDown() {
  for (Mesh* mesh : m_Meshes)
    Object::DestroySingleObject(mesh);
}

Mesh& MeshFixture::Make() {
  m_Meshes.push_back(NewMesh());
  return *m_Meshes.back();
}

Mesh& MeshFixture::MakeTriangle() {
  Mesh& mesh = Make();
  mesh.SetName("tri");
  const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
  mesh.SetVertices(positions, 3);
  const uint32_t indices[] = {0, 1, 2};
  mesh.SetTriangles(indices, 3, 0, kTopologyTriangles);
  return mesh;
}

std::vector<uint8_t> WriteMesh(Mesh& mesh, uint32_t options) {
  DynamicArray<uint8_t> data;
  WriteObjectToVector(mesh, data, options);
  return std::vector<uint8_t>(data.begin(), data.end());
}

void ReadMesh(Mesh& mesh, const std::vector<uint8_t>& bytes, uint32_t options) {
  DynamicArray<uint8_t> data;
  for (uint8_t byte : bytes)
    data.push_back(byte);
  ReadObjectFromVector(mesh, data, options);
}

namespace {

using MeshTest = MeshFixture;

// The stored form of an empty compressed record: five float vectors, then six integer vectors.
void WriteEmptyCompressedMesh(ByteWriter& out) {
  for (int i = 0; i < 5; ++i)
    out.U32(0).F32(0).F32(0).I32(0).U8(0).Align();
  for (int i = 0; i < 6; ++i)
    out.U32(0).I32(0).U8(0).Align();
}

TEST_F(MeshTest, NewMeshHasOneEmptySubMeshAndDirtyFlags) {
  Mesh& mesh = Make();
  EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
  EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
  EXPECT_EQ(mesh.GetVertexCount(), 0u);
  EXPECT_TRUE(mesh.IsReadable());
  EXPECT_TRUE(mesh.AreVerticesDirty());
  EXPECT_TRUE(mesh.AreIndicesDirty());
  EXPECT_EQ(mesh.GetBounds().m_Extent.x, 0.0f);
}

TEST_F(MeshTest, WritesThePlainStoredForm) {
  Mesh& mesh = MakeTriangle();
  ByteWriter expected;
  expected.String("tri");
  expected.I32(1).U32(0).U32(3).I32(0).U32(0).U32(3).F32(0.5f).F32(1).F32(0).F32(0.5f).F32(1).F32(0);
  expected.I32(0).I32(0).I32(0).I32(0);  // blend shapes
  expected.I32(0).I32(0).U32(0);         // bind poses, bone name hashes, root bone hash
  expected.Bytes({0, 0, 1, 0, 0}).Align();
  expected.I32(6).Bytes({0, 0, 1, 0, 2, 0}).Align();
  expected.I32(0);  // skin
  expected.U32(1).U32(3).I32(6).Bytes({0, 0, 0, 3});
  expected.Zeros(5 * 4);
  expected.I32(4).U32(1).U32(0).Bytes({12, 0, 0, 0}).Zeros(3 * 12);
  expected.I32(36).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(2).F32(0).Align();
  WriteEmptyCompressedMesh(expected);
  expected.F32(0.5f).F32(1).F32(0).F32(0.5f).F32(1).F32(0).I32(0);
  EXPECT_EQ(WriteMesh(mesh), expected.Data());

  Mesh& copy = Make();
  ReadMesh(copy, expected.Data());
  EXPECT_EQ(WriteMesh(copy), expected.Data());
  std::vector<uint32_t> triangles;
  copy.GetTriangles(triangles);
  EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2}));
}

// A mesh with every channel, bone weights and bind poses, for the compressed forms.
Mesh& MakeFullMesh(MeshFixture& fixture) {
  Mesh& mesh = fixture.Make();
  constexpr int kCount = 40;
  std::vector<Vector3f> positions, normals;
  std::vector<Vector4f> tangents;
  std::vector<Vector2f> uv0, uv1;
  std::vector<ColorRGBA32> colors;
  std::vector<BoneInfluence> skin(kCount);
  std::vector<uint32_t> indices;
  for (int i = 0; i < kCount; ++i) {
    const float a = float(i) * 0.3f;
    positions.emplace_back(std::cos(a) * 5.0f, float(i) * 0.25f, std::sin(a) * 3.0f);
    normals.emplace_back(std::cos(a) * 0.6f, 0.8f * (i % 2 ? 1.0f : -1.0f), std::sin(a) * 0.6f);
    tangents.emplace_back(std::sin(a), 0.0f, -std::cos(a), i % 3 ? 1.0f : -1.0f);
    uv0.emplace_back(float(i) / kCount, 0.5f);
    uv1.emplace_back(0.25f, float(i % 7) / 7.0f);
    colors.emplace_back(uint8_t(i * 6), 255, uint8_t(255 - i), 128);
    skin[i] = BoneInfluence{{0.5f, 0.25f, 0.25f, 0.0f}, {i % 3, 1, 2, 0}};
    indices.push_back(uint32_t((i * 7) % kCount));
  }
  indices.resize(indices.size() / 3 * 3);
  mesh.SetVertices(positions.data(), kCount);
  mesh.SetNormals(normals.data(), kCount);
  mesh.SetTangents(tangents.data(), kCount);
  mesh.SetUV(0, uv0.data(), kCount);
  mesh.SetUV(1, uv1.data(), kCount);
  mesh.SetColors32(colors.data(), kCount);
  mesh.SetBoneWeights(skin.data(), kCount);
  Matrix4x4f poses[3];
  for (int b = 0; b < 3; ++b)
    poses[b].SetTranslate(Vector3f(float(b), -1.0f, 2.0f));
  mesh.SetBindposes(poses, 3);
  mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, kTopologyTriangles);
  return mesh;
}

TEST_F(MeshTest, CompressedLevelsComeBackWithinTheirBounds) {
  struct Level {
    int level;
    int positionBits;
    int normalBits;
  };
  for (const Level& c : {Level{1, 20, 8}, Level{2, 16, 8}, Level{3, 10, 6}}) {
    SCOPED_TRACE(c.level);
    Mesh& mesh = MakeFullMesh(*this);
    mesh.SetMeshCompression(uint8_t(c.level));
    const std::vector<uint8_t> bytes = WriteMesh(mesh);
    Mesh& copy = Make();
    ReadMesh(copy, bytes);
    ASSERT_EQ(copy.GetVertexCount(), mesh.GetVertexCount());
    EXPECT_EQ(copy.GetChannelsMask(), mesh.GetChannelsMask());
    EXPECT_EQ(copy.GetIndexBuffer(), mesh.GetIndexBuffer());

    const uint32_t n = mesh.GetVertexCount();
    std::vector<Vector3f> a(n), b(n);
    mesh.GetVertices(a.data());
    copy.GetVertices(b.data());
    const float positionStep =
        15.0f / float((1 << c.positionBits) - 1);  // all axes share one range, under 15
    for (uint32_t i = 0; i < n; ++i)
      EXPECT_NEAR(a[i].y, b[i].y, positionStep) << i;
    mesh.GetNormals(a.data());
    copy.GetNormals(b.data());
    const float normalStep = 4.0f / float((1 << c.normalBits) - 1);
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, normalStep) << i;
      EXPECT_NEAR(std::sqrt(b[i].x * b[i].x + b[i].y * b[i].y + b[i].z * b[i].z), 1.0f, 1e-5f) << i;
      EXPECT_EQ(a[i].y > 0, b[i].y > 0) << i;
      EXPECT_EQ(a[i].z > 0, b[i].z > 0) << i;
    }
    std::vector<ColorRGBA32> colorsA(n), colorsB(n);
    mesh.GetColors32(colorsA.data());
    copy.GetColors32(colorsB.data());
    EXPECT_EQ(std::memcmp(colorsA.data(), colorsB.data(), n * 4), 0);
    // (0.5, 0.25, 0.25) quantise to 15, 7, 7 of 31; the rest goes to the last weight.
    const BoneInfluence& influence = copy.GetBoneWeights()[4];
    EXPECT_FLOAT_EQ(influence.weight[0], 15 / 31.0f);
    EXPECT_FLOAT_EQ(influence.weight[2], 9 / 31.0f);
    EXPECT_EQ(influence.boneIndex[0], 1);
    ASSERT_EQ(copy.GetBindposes().size(), 3u);
    EXPECT_NEAR(copy.GetBindposes()[2].Get(0, 3), 2.0f, 0.01f);
  }
}

TEST_F(MeshTest, CompressedMeshesStoreOnlyTheRecordUnlessCopied) {
  Mesh& mesh = MakeTriangle();
  mesh.SetMeshCompression(2);
  const size_t compressedSize = WriteMesh(mesh).size();
  mesh.SetMeshCompression(0);
  const size_t plainSize = WriteMesh(mesh).size();
  EXPECT_NE(compressedSize, plainSize);

  mesh.SetMeshCompression(2);
  const std::vector<uint8_t> copied = WriteMesh(mesh, kSkipComponentLinks);
  Mesh& copy = Make();
  ReadMesh(copy, copied, kSkipComponentLinks);
  mesh.SetMeshCompression(0);
  copy.SetMeshCompression(0);
  EXPECT_EQ(WriteMesh(copy), WriteMesh(mesh));
}

TEST_F(MeshTest, RefusesStoredIndicesWeightsAndShapesOutsideTheMesh) {
  struct Case {
    const char* name;
    void (*spoil)(Mesh&);
    const char* message;
  };
  const Case cases[] = {
      {"index past the vertices",
       [](Mesh& m) {
         const uint16_t indices[] = {0, 1, 2};
         m.SetIndices(indices, 3, 0, kTopologyTriangles, kMeshIndices16Bit);
         m.GetVertexData().Resize(2, 1, kStreamLayoutSingle, kVertexFormatsFloat);
       },
       "its indices are dropped"},
      {"weights for fewer vertices", [](Mesh& m) { m.GetBoneWeights().resize(2); },
       "bone weights do not match"},
      {"shape range past its vertices",
       [](Mesh& m) {
         m.GetBlendShapeData().shapes.push_back(MeshBlendShape{0, 4, false, false});
         m.GetBlendShapeData().fullWeights.push_back(100.0f);
       },
       "blend-shape ranges"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh& mesh = MakeTriangle();
    c.spoil(mesh);
    const std::vector<uint8_t> bytes = WriteMesh(mesh);
    Mesh& copy = Make();
    LogCapture log;
    ReadMesh(copy, bytes);
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    std::vector<uint32_t> triangles;
    copy.GetTriangles(triangles);
    for (uint32_t index : triangles)
      EXPECT_LT(index, copy.GetVertexCount());
  }
}

TEST_F(MeshTest, MeshIDsAreReusedMostRecentFirst) {
  Mesh* first = NewMesh();
  first->AwakeFromLoad(0);
  Mesh& second = Make();
  second.AwakeFromLoad(0);
  const uint32_t firstID = first->GetMeshID();
  EXPECT_NE(firstID, 0u);
  EXPECT_NE(second.GetMeshID(), firstID);
  Object::DestroySingleObject(first);
  Mesh& third = Make();
  third.AwakeFromLoad(0);
  EXPECT_EQ(third.GetMeshID(), firstID);
}

class RecordingUser : public IntermediateUser {
 public:
  void OnMeshChanged() override { ++changes; }
  void OnMeshDeleted() override { ++deletions; }
  int changes = 0;
  int deletions = 0;
  ListNode<IntermediateUser> node{this};
};

TEST_F(MeshTest, IntermediateUsersHearBoundsAndDeletion) {
  Mesh* mesh = NewMesh();
  RecordingUser user;
  mesh->AddIntermediateUser(user.node);
  mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
  mesh->RecalculateBounds();
  EXPECT_EQ(user.changes, 2);
  Object::DestroySingleObject(mesh);
  EXPECT_EQ(user.deletions, 1);
  EXPECT_FALSE(user.node.IsInList());
}

}  // namespace
}  // namespace meshtest
