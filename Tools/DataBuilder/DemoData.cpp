#include "Tools/DataBuilder/DemoData.h"

#include <vector>

#include "Game/Demo/DemoScripts.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/AssemblyManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/DataObjects.h"

namespace {

constexpr const char* kMainLevel = "mainData";
constexpr const char* kMainSharedAssets = "sharedassets0.assets";
constexpr const char* kArenaLevel = "level0";
constexpr const char* kArenaSharedAssets = "sharedassets1.assets";
constexpr int64_t kPreloadDataLocalID = 1;

// The global managers of "mainData": the settings, the resource table and the managed assemblies with the
// demo's script.
void PlaceGlobalManagers(DataObjects& objects, DataFolderBuilder& folder, Object& resource,
                         AssemblyManager& assemblies) {
  auto& player = objects.Make<PlayerSettings>(ClassID::PlayerSettings, "PlayerSettings");
  player.companyName = "Orvex";
  player.productName = "Orvex Demo";
  player.iPhoneBundleIdentifier = "com.orvex.demo";
  player.enableHWStatistics = false;  // the demo never reports
  auto& build = objects.Make<BuildSettings>(ClassID::BuildSettings, "BuildSettings");
  build.levels = {"Assets/Demo/Main.scene", "Assets/Demo/Arena.scene"};
  build.version = "4.6.8p1";
  build.usesOnMouseEvents = false;
  auto& resources = objects.Make<ResourceManager>(ClassID::ResourceManager, "ResourceManager");
  resources.AddResource("demo/crate", &resource);

  // Every global manager is in the data, so none has to be made from code at start-up.
  int64_t localID = 1;
  for (int slot = 0; slot <= ManagerContext::kLastGlobalManagerSlot; ++slot) {
    const char* className = ManagerContext::GetSlotClassName(slot);
    const int classID = Object::StringToClassID(className);
    Object* manager = classID == ClassID::PlayerSettings    ? &player
                      : classID == ClassID::BuildSettings   ? &build
                      : classID == ClassID::ResourceManager ? &resources
                      : classID == ClassID::AssemblyManager ? &assemblies
                                                            : &objects.MakeObject(classID, className);
    folder.Place(*manager, kMainLevel, localID++);
  }
}

void PlaceMainLevel(DataObjects& objects, DataFolderBuilder& folder, const BuiltinMeshes& meshes) {
  // Made first: the scripting manager registers the script assets made after it.
  auto& assemblies = objects.Make<AssemblyManager>(ClassID::AssemblyManager, "AssemblyManager");
  assemblies.SetAssemblyNames({"OrvexEngine.dll", OrvexDemo::kDemoAssemblyName});
  auto& loader = objects.Make<ScriptAsset>(ClassID::ScriptAsset, "ArenaLoader");
  loader.Init("", "ArenaLoader", "OrvexDemo", OrvexDemo::kDemoAssemblyName, false);

  auto& texture = objects.MakeTexture("Crate Texture", 0xA0703CFF);
  auto& material = objects.Make<Material>(ClassID::Material, "Crate");
  auto& preload = objects.Make<PreloadData>(ClassID::PreloadData, "");
  preload.assets = {&material, &texture};
  folder.Place(preload, kMainSharedAssets, kPreloadDataLocalID);
  folder.Place(material, kMainSharedAssets, 2);
  folder.Place(texture, kMainSharedAssets, 3);
  folder.Place(loader, kMainSharedAssets, 4);
  PlaceGlobalManagers(objects, folder, material, assemblies);

  auto& lightmaps = objects.Make<LightmapSettings>(ClassID::LightmapSettings, "LightmapSettings");
  lightmaps.SetLightmapsMode(LightmapSettings::kDualLightmaps);
  folder.Place(lightmaps, kMainLevel, 100);

  int64_t localID = 200;
  localID = folder.PlaceGameObject(objects.MakeGameObject("Main Camera", {"Transform"}, {0.0f, 3.0f, -10.0f}),
                                   kMainLevel, localID);
  localID = folder.PlaceGameObject(objects.MakeMeshObject("Ground", "MeshCollider", *meshes.plane, material,
                                                          Renderer::kNoLightmap, Vector3f::zero),
                                   kMainLevel, localID);
  localID = folder.PlaceGameObject(objects.MakeMeshObject("Crate", "BoxCollider", *meshes.cube, material,
                                                          Renderer::kNoLightmap, {0.0f, 0.5f, 0.0f}),
                                   kMainLevel, localID);
  localID = folder.PlaceGameObject(objects.MakeGameObject("Spinner", {"Transform"}, {2.0f, 1.0f, 0.0f}),
                                   kMainLevel, localID);
  Orvex::GameObject& arenaLoader =
      objects.MakeGameObject("Arena Loader", {"Transform", "ScriptBehaviour"}, Vector3f::zero);
  arenaLoader.QueryComponent<ScriptBehaviour>()->SetScript(&loader);
  folder.PlaceGameObject(arenaLoader, kMainLevel, localID);
}

void PlaceArenaLevel(DataObjects& objects, DataFolderBuilder& folder, const BuiltinMeshes& meshes) {
  auto& far = objects.MakeTexture("Arena Lightmap 0", 0x808080FF);
  auto& near = objects.MakeTexture("Arena Lightmap 1", 0x404040FF);
  auto& material = objects.Make<Material>(ClassID::Material, "Arena Stone");
  auto& preload = objects.Make<PreloadData>(ClassID::PreloadData, "");
  preload.assets = {&material, &far, &near};
  folder.Place(preload, kArenaSharedAssets, kPreloadDataLocalID);
  folder.Place(material, kArenaSharedAssets, 2);
  folder.Place(far, kArenaSharedAssets, 3);
  folder.Place(near, kArenaSharedAssets, 4);

  auto& lightmaps = objects.Make<LightmapSettings>(ClassID::LightmapSettings, "LightmapSettings");
  lightmaps.SetLightmapsMode(LightmapSettings::kDualLightmaps);
  lightmaps.SetLightmaps({{&far, {}, {}}, {&near, {}, {}}});
  folder.Place(lightmaps, kArenaLevel, 100);

  int64_t localID = 200;
  localID = folder.PlaceGameObject(
      objects.MakeMeshObject("Arena Floor", "BoxCollider", *meshes.cube, material, 0, {0.0f, 0.0f, 20.0f}),
      kArenaLevel, localID);
  folder.PlaceGameObject(
      objects.MakeMeshObject("Pillar", "CapsuleCollider", *meshes.cylinder, material, 1, {3.0f, 1.0f, 20.0f}),
      kArenaLevel, localID);
}

}  // namespace

bool WriteDemoDataFolder(const std::string& folder, std::string& error) {
  DataObjects objects;
  DataFolderBuilder builder(folder);
  const BuiltinMeshes meshes = PlaceBuiltinResources(objects, builder);
  PlaceMainLevel(objects, builder, meshes);
  PlaceArenaLevel(objects, builder, meshes);
  return builder.Write(error);
}
