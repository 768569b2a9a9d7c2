#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Objects/Collider.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Player/Primitives.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tests/Runtime/Player/PlayerTestEnvironment.h"

namespace {

// The physics module's share that primitives use.
class CapsulePhysics : public IPhysics {
 public:
  void SetCapsuleColliderHeight(Orvex::Component& collider, float height) override {
    static_cast<CapsuleCollider&>(collider).SetHeight(height);
  }
};

std::vector<std::string> ComponentClasses(const Orvex::GameObject& gameObject) {
  std::vector<std::string> classes;
  for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    classes.push_back(Object::ClassIDToString(gameObject.GetComponentClassIDAtIndex(i)));
  return classes;
}

TEST(PrimitivesTest, EachShapeHasItsMeshColliderAndTheSharedMaterial) {
  struct Case {
    unsigned type;
    const char* name;
    const char* collider;
    const char* mesh;
  };
  const Case cases[] = {{kPrimitiveSphere, "Sphere", "SphereCollider", "Sphere"},
                        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", "Capsule"},
                        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", "Cylinder"},
                        {kPrimitiveCube, "Cube", "BoxCollider", "Cube"},
                        {kPrimitivePlane, "Plane", "MeshCollider", "Plane"},
                        {kPrimitiveQuad, "Quad", "MeshCollider", "Quad"}};
  for (const Case& test : cases) {
    Orvex::GameObject* primitive = CreatePrimitive(test.type);
    ASSERT_NE(primitive, nullptr);
    EXPECT_STREQ(primitive->GetName(), test.name);
    EXPECT_EQ(ComponentClasses(*primitive),
              (std::vector<std::string>{"Transform", "MeshFilter", test.collider, "MeshRenderer"}));
    Mesh* mesh = primitive->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(mesh, nullptr) << test.name;
    EXPECT_STREQ(mesh->GetName(), test.mesh);
    if (auto* meshCollider = primitive->QueryComponent<MeshCollider>()) {
      EXPECT_EQ(meshCollider->GetSharedMesh().Get(), mesh);  // reset to take the mesh itself
    }
    // One default material for all, on the error shader while no "Diffuse" shader is loaded.
    EXPECT_EQ(primitive->QueryComponent<Renderer>()->GetMaterial(0).GetInstanceID(),
              Material::GetDefaultMaterial()->GetInstanceID());
    DestroyObjectImmediate(primitive);
  }
  EXPECT_EQ(Material::GetDefaultMaterial()->GetShader(), Shader::GetErrorShader());
}

TEST(PrimitivesTest, CapsulesAreTwoHighThroughThePhysicsModule) {
  CapsulePhysics physics;
  SetIPhysics(&physics);
  Orvex::GameObject* cylinder = CreatePrimitive(kPrimitiveCylinder);
  EXPECT_EQ(cylinder->QueryComponent<CapsuleCollider>()->GetHeight(), 2.0f);
  SetIPhysics(nullptr);
  Orvex::GameObject* capsule = CreatePrimitive(kPrimitiveCapsule);  // no physics module: nothing to set
  EXPECT_EQ(capsule->QueryComponent<CapsuleCollider>()->GetHeight(), 1.0f);
  DestroyObjectImmediate(cylinder);
  DestroyObjectImmediate(capsule);
}

TEST(PrimitivesTest, UnknownShapesMakeNothing) {
  std::vector<int> before;
  Object::FindAllDerivedObjects(ClassID::GameObject, &before, false);
  EXPECT_EQ(CreatePrimitive(6), nullptr);
  std::vector<int> after;
  Object::FindAllDerivedObjects(ClassID::GameObject, &after, false);
  EXPECT_EQ(before.size(), after.size());
}

}  // namespace
