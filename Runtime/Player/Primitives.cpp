#include "Runtime/Player/Primitives.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Collider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Material.h"

namespace {

struct PrimitiveShape {
  const char* name;
  const char* collider;
  const char* mesh;
};

constexpr PrimitiveShape kShapes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},      {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},          {"Quad", "MeshCollider", "Quad.fbx"},
};
constexpr float kCapsuleHeight = 2.0f;

void SetUpCollider(Orvex::GameObject& gameObject, unsigned type) {
  if (type == kPrimitiveCapsule || type == kPrimitiveCylinder) {
    auto* capsule = gameObject.QueryComponent<CapsuleCollider>();
    if (IPhysics* physics = GetIPhysics(); physics != nullptr && capsule != nullptr)
      physics->SetCapsuleColliderHeight(*capsule, kCapsuleHeight);
  } else if (type != kPrimitiveSphere) {
    // Reset to fit the mesh: its bounds for a box, the mesh itself for a mesh collider.
    if (auto* collider = gameObject.QueryComponent<Collider>()) {
      collider->Reset();
      collider->SetDefaults();
      collider->AwakeFromLoad(kAwakeDefault);
    }
  }
}

}  // namespace

Orvex::GameObject* CreatePrimitive(unsigned type) {
  if (type > kPrimitiveQuad) return nullptr;
  const PrimitiveShape& shape = kShapes[type];
  Orvex::GameObject& gameObject =
      CreateGameObject(shape.name, {"MeshFilter", shape.collider, "MeshRenderer"});
  if (auto* filter = gameObject.QueryComponent<MeshFilter>()) {
    auto* mesh = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(ClassID::Mesh, shape.mesh));
    filter->SetSharedMesh(mesh);
  }
  SetUpCollider(gameObject, type);
  if (auto* renderer = gameObject.QueryComponent<Renderer>()) {
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, Material::GetDefaultMaterial());
  }
  return &gameObject;
}
