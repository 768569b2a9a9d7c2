#include "Tools/DataBuilder/DataObjects.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderKit/BuiltinShaderSources.h"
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

Texture2D& DataObjects::MakeTexture(const char* name, uint32_t rgba) {
  constexpr int kSide = 4;
  auto& texture = Make<Texture2D>(ClassID::Texture2D, name);
  texture.InitTexture(kSide, kSide, kTexFormatRGBA32, 0, 1);
  uint8_t* pixel = texture.GetRawImageData();
  for (int i = 0; i < kSide * kSide; ++i, pixel += 4) {
    for (int channel = 0; channel < 4; ++channel)
      pixel[channel] = static_cast<uint8_t>(rgba >> (24 - 8 * channel));
  }
  return texture;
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
                                               Material& material, int lightmapIndex,
                                               const Vector3f& position) {
  Orvex::GameObject& gameObject =
      MakeGameObject(name, {"Transform", "MeshFilter", collider, "MeshRenderer"}, position);
  gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
  auto* renderer = gameObject.QueryComponent<Renderer>();
  renderer->SetMaterialCount(1);
  renderer->SetMaterialAt(0, &material);
  renderer->SetLightmapIndexInt(lightmapIndex);
  return gameObject;
}

namespace {

constexpr int64_t kErrorShaderLocalID = 17;
constexpr int64_t kClearShaderLocalID = 68;

}  // namespace

BuiltinMeshes PlaceBuiltinResources(DataObjects& objects, DataFolderBuilder& folder) {
  const char* file = DataFolderBuilder::kBuiltinResourcesFile;
  auto mesh = [&](const char* name, int64_t localID) {
    Mesh& made = objects.Make<Mesh>(ClassID::Mesh, name);
    folder.Place(made, file, localID);
    return &made;
  };
  BuiltinMeshes meshes{mesh("Cube", 10202),    mesh("Cylinder", 10206), mesh("Sphere", 10207),
                       mesh("Capsule", 10208), mesh("Plane", 10209),    mesh("Quad", 10210)};
  folder.Place(objects.MakeTexture("Soft", 0xFFFFFFFF), file, 10001);
  // The shaders the player loads at start; the text is parsed when the player reads them, for its device.
  const auto shader = [&](const char* name, const char* source, int64_t localID) {
    auto& made = objects.Make<Shader>(ClassID::Shader, name);
    made.SetScriptText(source);
    folder.Place(made, file, localID);
  };
  shader(Shader::kErrorShaderName, ShaderKit::GetErrorShaderSource(), kErrorShaderLocalID);
  shader(Shader::kClearShaderName, ShaderKit::GetClearShaderSource(), kClearShaderLocalID);
  return meshes;
}
