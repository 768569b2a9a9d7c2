#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"

namespace meshrenderertest {

// Game objects with a mesh filter and renderers, destroyed after each test with the meshes.
class MeshRendererTest : public meshtest::MeshFixture {
 protected:
  Orvex::GameObject& MakeObject(std::initializer_list<const char*> components) {
    Orvex::GameObject& gameObject = CreateGameObject("Thing", components);
    m_Objects.push_back(gameObject.GetInstanceID());
    return gameObject;
  }
  static MeshFilter& FilterOf(Orvex::GameObject& gameObject) {
    return *gameObject.QueryComponent<MeshFilter>();
  }
  static MeshRenderer& RendererOf(Orvex::GameObject& gameObject) {
    return *gameObject.QueryComponent<MeshRenderer>();
  }
  // Two sub-meshes: a triangle near the origin and one around x = 10.
  Mesh& MakeTwoParts() {
    Mesh& mesh = Make();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {12, 0, 0}, {10, 2, 0}};
    mesh.SetVertices(positions, 6);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {3, 4, 5};
    mesh.SetTriangles(first, 3, 0, kTopologyTriangles);
    mesh.SetTriangles(second, 3, 1, kTopologyTriangles);
    return mesh;
  }
  void TearDown() override {
    for (const int instanceID : m_Objects)
      if (Object* gameObject = Object::IDToPointer(instanceID)) DestroyObjectImmediate(gameObject);
    for (const int instanceID : m_Created)
      if (Object* object = Object::IDToPointer(instanceID)) Object::DestroySingleObject(object);
    Renderer::FlushPendingRenderers();
    MeshFixture::TearDown();
  }
  // Objects a test made indirectly (mesh copies).
  void Adopt(Object* object) {
    if (object != nullptr) m_Created.push_back(object->GetInstanceID());
  }

 private:
  std::vector<int> m_Objects;
  std::vector<int> m_Created;
};

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToTheMeshRendererOnly) {
  Mesh& mesh = MakeTriangle();
  Orvex::GameObject& plain = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
  Orvex::GameObject& skinned = MakeObject({"Transform", "MeshFilter", "SkinnedMeshRenderer"});
  FilterOf(plain).SetSharedMesh(&mesh);
  FilterOf(skinned).SetSharedMesh(&mesh);
  EXPECT_EQ(RendererOf(plain).GetCachedMesh(), &mesh);
  EXPECT_EQ(skinned.QueryComponent<MeshRenderer>(), nullptr);

  // A renderer added after the filter gets the mesh at once.
  Orvex::GameObject& late = MakeObject({"Transform", "MeshFilter"});
  FilterOf(late).SetSharedMesh(&mesh);
  AddComponent(late, ClassID::MeshRenderer, nullptr, nullptr);
  EXPECT_EQ(RendererOf(late).GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
}

TEST_F(MeshRendererTest, TheScriptMeshIsOneCopyOwnedByTheFilter) {
  Mesh& mesh = MakeTriangle();
  Orvex::GameObject& gameObject = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
  MeshFilter& filter = FilterOf(gameObject);
  filter.SetSharedMesh(&mesh);

  Mesh* copy = filter.GetInstantiatedMesh();
  Adopt(copy);
  ASSERT_NE(copy, &mesh);
  EXPECT_EQ(filter.GetInstantiatedMesh(), copy);
  EXPECT_STREQ(copy->GetName(), "tri Instance");
  EXPECT_EQ(copy->GetOwner(), filter.GetInstanceID());
  EXPECT_EQ(copy->GetVertexCount(), 3u);
  EXPECT_EQ(filter.GetSharedMesh().GetInstanceID(), copy->GetInstanceID());
  EXPECT_EQ(RendererOf(gameObject).GetCachedMesh(), copy);
  EXPECT_STREQ(mesh.GetName(), "tri");
  EXPECT_EQ(mesh.GetOwner(), 0);
}

TEST_F(MeshRendererTest, AFilterWithoutVertexDataTakesItsMeshOverInPlace) {
  Orvex::GameObject& empty = MakeObject({"Transform", "MeshFilter"});
  Mesh* made = FilterOf(empty).GetInstantiatedMesh();
  Adopt(made);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetName(), "Thing");
  EXPECT_EQ(made->GetOwner(), FilterOf(empty).GetInstanceID());

  Mesh& bare = Make();
  bare.SetName("bare");
  Orvex::GameObject& holder = MakeObject({"Transform", "MeshFilter"});
  FilterOf(holder).SetSharedMesh(&bare);
  EXPECT_EQ(FilterOf(holder).GetInstantiatedMesh(), &bare);
  EXPECT_STREQ(bare.GetName(), "Thing");
  EXPECT_EQ(bare.GetOwner(), FilterOf(holder).GetInstanceID());
}

TEST_F(MeshRendererTest, BoundsComeFromTheMeshOrTheSubMeshesOfTheSlots) {
  Orvex::GameObject& gameObject = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
  MeshRenderer& renderer = RendererOf(gameObject);
  EXPECT_EQ(renderer.GetWorldAABB().m_Extent, Vector3f::zero);
  EXPECT_EQ(renderer.GetDrawMesh(), nullptr);

  Mesh& mesh = MakeTwoParts();
  FilterOf(gameObject).SetSharedMesh(&mesh);
  EXPECT_EQ(renderer.GetWorldAABB().m_Center, mesh.GetBounds().m_Center);

  renderer.SetMaterialCount(1);
  renderer.SetSubsetIndex(0, 1);
  const AABB second = renderer.GetWorldAABB();
  EXPECT_EQ(second.m_Center, Vector3f(11, 1, 0));
  EXPECT_EQ(second.m_Extent, Vector3f(1, 1, 0));
  EXPECT_EQ(renderer.GetStaticBatchIndex(), mesh.GetInstanceID());

  renderer.SetMaterialCount(2);  // the remap grows to (1, 1)
  renderer.SetSubsetIndex(0, 0);
  const AABB both = renderer.GetWorldAABB();
  EXPECT_EQ(both.m_Center, Vector3f(6, 1, 0));
  EXPECT_EQ(both.m_Extent, Vector3f(6, 1, 0));
}

TEST_F(MeshRendererTest, ChangingTheMeshDropsTheStaticBatchMappingButTheFirstMeshKeepsIt) {
  Mesh& first = MakeTwoParts();
  Mesh& second = MakeTriangle();
  Orvex::GameObject& gameObject = MakeObject({"Transform", "MeshRenderer"});
  MeshRenderer& renderer = RendererOf(gameObject);
  renderer.SetSubsetIndex(0, 1);
  renderer.SetSharedMesh(&first);
  EXPECT_EQ(renderer.GetSubsetIndices().size(), 1u);
  renderer.SetSharedMesh(&second);
  EXPECT_TRUE(renderer.GetSubsetIndices().empty());
  EXPECT_EQ(renderer.GetStaticBatchIndex(), 0);
  EXPECT_EQ(renderer.GetMeshSortID(), second.GetMeshID());
}

TEST_F(MeshRendererTest, OnlyNonUniformScaleDrawsAScaledCopy) {
  Mesh& mesh = MakeTriangle();
  Orvex::GameObject& gameObject = MakeObject({"Transform", "MeshFilter", "MeshRenderer"});
  FilterOf(gameObject).SetSharedMesh(&mesh);
  MeshRenderer& renderer = RendererOf(gameObject);
  Transform& transform = *gameObject.GetTransform();

  transform.SetLocalScale(Vector3f(2, 2, 2));
  renderer.TransformChanged();
  EXPECT_EQ(renderer.GetDrawMesh(), &mesh);

  transform.SetLocalScale(Vector3f(2, 1, 1));
  MessageData scaleChanged = MessageData::With(int(kScaleChanged), kIntParameter);
  gameObject.SendMessageAny(kTransformChanged, scaleChanged);
  Mesh* scaled = renderer.GetDrawMesh();
  ASSERT_NE(scaled, &mesh);
  Vector3f positions[3];
  scaled->GetVertices(positions);
  EXPECT_EQ(positions[1], Vector3f(2, 0, 0));
  EXPECT_EQ(renderer.GetDrawMesh(), scaled);

  // A static batch is never re-scaled: the mapping frees the copy and it stays away.
  renderer.SetSubsetIndex(0, 0);
  EXPECT_FALSE(renderer.HasScaledMesh());
  gameObject.SendMessageAny(kTransformChanged, scaleChanged);
  EXPECT_EQ(renderer.GetDrawMesh(), &mesh);
}

TEST_F(MeshRendererTest, DeletingTheMeshClearsTheRenderersPointer) {
  Mesh& mesh = Make();
  Orvex::GameObject& gameObject = MakeObject({"Transform", "MeshRenderer"});
  RendererOf(gameObject).SetSharedMesh(&mesh);
  mesh.NotifyObjectUsers(kDidModifyMeshDelete);
  EXPECT_EQ(RendererOf(gameObject).GetCachedMesh(), nullptr);
}

TEST_F(MeshRendererTest, DynamicBatchingTakesSmallPlainMeshesOnly) {
  Mesh& mesh = MakeTriangle();
  struct Case {
    uint32_t channels;
    uint32_t vertexCount;
    bool batchable;
  };
  const Case cases[] = {
      {0x1, 300, true}, {0x1, 301, false}, {0x7, 300, true}, {0xF, 225, true}, {0xF, 226, false}};
  for (const Case& test : cases)
    EXPECT_EQ(IsDynamicBatchable(mesh, test.channels, test.vertexCount), test.batchable)
        << test.channels << " " << test.vertexCount;
  mesh.SetStreamCompression(1);
  EXPECT_FALSE(IsDynamicBatchable(mesh, 0x1, 3));
  Mesh& empty = Make();
  EXPECT_FALSE(IsDynamicBatchable(empty, 0x1, 0));
  EXPECT_EQ(GetSubMeshClamped(mesh, 5).indexCount, 3u);
}

TEST_F(MeshRendererTest, TheRendererFieldsAreStoredInTheirOrder) {
  auto* renderer = static_cast<MeshRenderer*>(
      Object::Produce(ClassID::MeshRenderer, 0, kMemBaseObject, kCreateObjectDefault));
  renderer->SetMaterialCount(2);
  renderer->SetReceiveShadows(false);
  renderer->SetLightmapIndexInt(7);
  renderer->SetLightmapTilingOffset(Vector4f(2.0f, 3.0f, 0.5f, 0.25f));
  renderer->SetSubsetIndex(0, 1);
  renderer->SetSubsetIndex(1, 0);
  renderer->SetUseLightProbes(true);
  renderer->SetSortingOrder(-1);
  meshtest::ByteWriter expected;
  expected.I32(0).I32(0);            // m_GameObject
  expected.U8(1).U8(1).U8(0).U8(7);  // enabled, cast, receive, lightmap index
  expected.F32(2).F32(3).F32(0.5f).F32(0.25f);
  expected.I32(2).Zeros(16);                     // two empty material slots
  expected.I32(2).U32(1).U32(0);                 // the sub-mesh remap
  expected.Zeros(8).U8(1).Align();               // static-batch root, light probes
  expected.Zeros(8).U32(0).U16(0xFFFF).Align();  // anchor, sorting layer and order
  DynamicArray<uint8_t> bytes;
  WriteObjectToVector(*renderer, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected.Data());

  auto* loaded = static_cast<MeshRenderer*>(
      Object::Produce(ClassID::MeshRenderer, 0, kMemBaseObject, kCreateObjectDefault));
  ReadObjectFromVector(*loaded, bytes);
  EXPECT_EQ(loaded->GetLightmapIndex(), 7);
  EXPECT_EQ(loaded->GetSubsetIndex(0), 1);
  EXPECT_EQ(loaded->GetSortingOrder(), -1);
  EXPECT_FALSE(loaded->GetReceiveShadows());
  Object::DestroySingleObject(renderer);
  Object::DestroySingleObject(loaded);
}

}  // namespace meshrenderertest
