#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Object.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"

namespace meshcollisiontest {

// Physics that hands out numbered handles ("cooked 1", "mesh 2") and records every call.
class CountingPhysics final : public IPhysics {
 public:
  void SetCapsuleColliderHeight(Orvex::Component&, float) override {}
  PhysicsMeshHandle CreateMeshFromCookedData(int kind, PhysicsMeshHandle cooked) override {
    calls.push_back("create " + std::to_string(kind) + " from " + Name(cooked));
    return Next("mesh");
  }
  void ReleaseTriangleMesh(PhysicsMeshHandle mesh) override {
    calls.push_back("release triangles " + Name(mesh));
  }
  void ReleaseConvexMesh(PhysicsMeshHandle mesh) override { calls.push_back("release convex " + Name(mesh)); }
  PhysicsMeshHandle CreateSharedMesh(Mesh&, int kind, const Matrix4x4f&, int) override {
    calls.push_back("share " + std::to_string(kind));
    return Next("mesh");
  }
  PhysicsMeshHandle CookMesh(Mesh&, int kind) override {
    calls.push_back("cook " + std::to_string(kind));
    return Next("cooked");
  }
  void DeleteCookedData(PhysicsMeshHandle cooked) override { calls.push_back("delete " + Name(cooked)); }

  std::vector<std::string> calls;

 private:
  PhysicsMeshHandle Next(const char* what) {
    m_Names.push_back(std::string(what) + " " + std::to_string(m_Names.size() + 1));
    return reinterpret_cast<PhysicsMeshHandle>(m_Names.size());
  }
  std::string Name(PhysicsMeshHandle handle) const {
    const auto index = reinterpret_cast<uintptr_t>(handle);
    return index >= 1 && index <= m_Names.size() ? m_Names[index - 1] : "?";
  }
  std::vector<std::string> m_Names;
};

class MeshCollisionDataTest : public meshtest::MeshFixture {
 protected:
  void SetUp() override { SetIPhysics(&m_Physics); }
  void TearDown() override {
    MeshFixture::TearDown();
    SetIPhysics(nullptr);
  }
  CountingPhysics m_Physics;
};

using testing::ElementsAre;

TEST_F(MeshCollisionDataTest, AMeshFlaggedForBothShapesLoadsWithBothAndNoCookedDataLeft) {
  Mesh& mesh = MakeTriangle();
  mesh.SetMeshUsageFlags(6);
  mesh.AwakeFromLoadThreaded();
  mesh.AwakeFromLoad(kAwakeAfterThreadedLoad);
  EXPECT_THAT(m_Physics.calls, ElementsAre("cook 0", "cook 1", "create 0 from cooked 1", "delete cooked 1",
                                           "create 1 from cooked 2", "delete cooked 2"));
  EXPECT_FALSE(mesh.GetCollisionData().IsDirty());
  m_Physics.calls.clear();
  mesh.MainThreadCleanup();
  EXPECT_THAT(m_Physics.calls, ElementsAre("release triangles mesh 3", "release convex mesh 4"));
}

TEST_F(MeshCollisionDataTest, CookedDataOfAMeshThatNeverWokeIsDeletedNotReleased) {
  MeshCollisionData data;
  Mesh& mesh = MakeTriangle();
  data.AwakeFromLoadThreaded(mesh, 4);
  data.Cleanup();
  EXPECT_THAT(m_Physics.calls, ElementsAre("cook 0", "delete cooked 1"));
}

TEST_F(MeshCollisionDataTest, SharedMeshesAreMadeOnceAndOnlyBuiltMeshesBecomeDirty) {
  Mesh& mesh = MakeTriangle();
  const Vector3f moved[] = {{0, 0, 1}, {1, 0, 1}, {0, 2, 1}};
  mesh.SetVertices(moved, 3);
  EXPECT_FALSE(mesh.GetCollisionData().IsDirty());

  PhysicsMeshHandle convex = mesh.GetSharedConvexMesh();
  EXPECT_EQ(mesh.GetSharedConvexMesh(), convex);
  EXPECT_THAT(m_Physics.calls, ElementsAre("share 1"));
  mesh.SetVertices(moved, 3);
  EXPECT_TRUE(mesh.GetCollisionData().IsDirty());
}

}  // namespace meshcollisiontest
