#include "Tools/DataBuilder/DataObjects.h"

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Objects/Renderer.h"
#include "Runtime/Objects/Transform.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

DataObjects::~DataObjects() {
  for (int instanceID : m_GameObjects)
    DestroyObjectImmediate(Object::IDToPointer(instanceID));
  for (int instanceID : m_Assets)
    Object::DestroySingleObject(Object::IDToPointer(instanceID));
}

Object& DataObjects::MakeObject(int classID, const char* name) {
  Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
  object->Reset();
  object->SetName(name);
  m_Assets.push_back(object->GetInstanceID());
  return *object;
}

Orvex::GameObject& DataObjects::MakeGameObject(const char* name,
                                               std::initializer_list<const char*> components,
                                               const Vector3f& position) {
  Orvex::GameObject& gameObject = CreateGameObject(name, components);
  gameObject.GetTransform()->SetLocalPosition(position);
  m_GameObjects.push_back(gameObject.GetInstanceID());
  return gameObject;
}

Orvex::GameObject& DataObjects::MakeMeshObject(const char* name, const char* collider, Mesh& mesh,
                                               Object& material, int lightmapIndex,
                                               const Vector3f& position) {
  Orvex::GameObject& gameObject =
      MakeGameObject(name, {"Transform", "MeshFilter", collider, "MeshRenderer"}, position);
  gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
  auto* renderer = gameObject.QueryComponent<Renderer>();
  renderer->SetMaterialAt(0, &material);
  renderer->SetLightmapIndex(lightmapIndex);
  return gameObject;
}

BuiltinMeshes PlaceBuiltinResources(DataObjects& objects, DataFolderBuilder& folder) {
  const char* file = DataFolderBuilder::kBuiltinResourcesFile;
  auto mesh = [&](const char* name, int64_t localID) {
    Mesh& made = objects.Make<Mesh>(ClassID::Mesh, name);
    folder.Place(made, file, localID);
    return &made;
  };
  BuiltinMeshes meshes{mesh("Cube", 10202),    mesh("Cylinder", 10206), mesh("Sphere", 10207),
                       mesh("Capsule", 10208), mesh("Plane", 10209),    mesh("Quad", 10210)};
  folder.Place(objects.Make<Texture2D>(ClassID::Texture2D, "Soft"), file, 10001);
  return meshes;
}
