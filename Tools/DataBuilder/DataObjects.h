#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Object.h"

namespace Orvex {
class GameObject;
}  // namespace Orvex
class DataFolderBuilder;
class Material;
class Mesh;
class Texture2D;

// The engine objects made to be written into a Data folder, destroyed again with this owner: assets and
// managers made from their class with their defaults, and game objects made the way scripts make them.
class DataObjects {
 public:
  DataObjects() = default;
  ~DataObjects();
  DataObjects(const DataObjects&) = delete;
  DataObjects& operator=(const DataObjects&) = delete;

  // Reset to its defaults and named; not woken, so making it changes nothing else in the process.
  template <class T>
  T& Make(int classID, const char* name) {
    return static_cast<T&>(MakeObject(classID, name));
  }
  Object& MakeObject(int classID, const char* name);
  // A small texture of one colour (0xRRGGBBAA), so that the player has pixels to upload.
  Texture2D& MakeTexture(const char* name, uint32_t rgba);
  Orvex::GameObject& MakeGameObject(const char* name, std::initializer_list<const char*> components,
                                    const Vector3f& position);
  // A game object with a mesh filter showing the mesh and a renderer with the material, sampling the
  // lightmap at the index (Renderer::kNoLightmap for none).
  Orvex::GameObject& MakeMeshObject(const char* name, const char* collider, Mesh& mesh, Material& material,
                                    int lightmapIndex, const Vector3f& position);

 private:
  std::vector<int> m_GameObjects;
  std::vector<int> m_Assets;
};

// The built-in resources that data files refer to: the primitive meshes (named "Cube", "Cylinder", ...),
// the soft texture and the error and clear shaders, placed in the folder's built-in resource file at their
// fixed local IDs.
struct BuiltinMeshes {
  Mesh* cube;
  Mesh* cylinder;
  Mesh* sphere;
  Mesh* capsule;
  Mesh* plane;
  Mesh* quad;
};
BuiltinMeshes PlaceBuiltinResources(DataObjects& objects, DataFolderBuilder& folder);
