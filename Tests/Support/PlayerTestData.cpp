#include "Tests/Support/PlayerTestData.h"

#include "Classes/EngineModules.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Tests/Support/ChildProcess.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/DataObjects.h"
#include "Tools/DataBuilder/DemoData.h"

namespace {

constexpr int64_t kPreloadDataLocalID = 1;
constexpr int64_t kLightmapSettingsLocalID = 100;
constexpr int64_t kFirstSceneLocalID = 200;

struct Level {
  const char* file;
  const char* sharedAssets;  // null: the level has no shared-assets file
};

// A shared-assets file: its preload list (naming the lightmap textures) and the textures themselves.
std::vector<LightmapData> PlaceLightmaps(DataObjects& objects, DataFolderBuilder& folder, const Level& level,
                                         int count) {
  auto& preload = objects.Make<PreloadData>(ClassID::PreloadData, "");
  folder.Place(preload, level.sharedAssets, kPreloadDataLocalID);
  std::vector<LightmapData> lightmaps;
  for (int i = 0; i < count; ++i) {
    auto& texture = objects.MakeTexture("Lightmap", 0x808080FF);
    folder.Place(texture, level.sharedAssets, 2 + i);
    preload.assets.push_back(&texture);
    lightmaps.push_back({&texture, {}, {}});
  }
  return lightmaps;
}

void PlaceLightmapSettings(DataObjects& objects, DataFolderBuilder& folder, const Level& level, int mode,
                           std::vector<LightmapData> lightmaps) {
  auto& settings = objects.Make<LightmapSettings>(ClassID::LightmapSettings, "LightmapSettings");
  settings.SetLightmapsMode(mode);
  settings.SetLightmaps(std::move(lightmaps));
  folder.Place(settings, level.file, kLightmapSettingsLocalID);
}

void PlaceGlobalManagers(DataObjects& objects, DataFolderBuilder& folder) {
  auto& build = objects.Make<BuildSettings>(ClassID::BuildSettings, "BuildSettings");
  build.levels = {"Assets/Main.scene", "Assets/Menu.scene", "Assets/Other/menu.scene", "Assets/Lit.scene",
                  "Assets/LitRNM.scene"};
  build.version = "4.6.8p1";
  build.usesOnMouseEvents = false;
  auto& player = objects.Make<PlayerSettings>(ClassID::PlayerSettings, "PlayerSettings");
  player.enableHWStatistics = false;
  int64_t localID = 1;
  for (int slot = 0; slot <= ManagerContext::kLastGlobalManagerSlot; ++slot) {
    const char* className = ManagerContext::GetSlotClassName(slot);
    const int classID = Object::StringToClassID(className);
    Object* manager = classID == ClassID::BuildSettings    ? &build
                      : classID == ClassID::PlayerSettings ? &player
                                                           : &objects.MakeObject(classID, className);
    folder.Place(*manager, DataFolderBuilder::kMainDataFile, localID++);
  }
}

bool WritePlayerTestData(const std::string& folderPath, std::string& error) {
  DataObjects objects;
  DataFolderBuilder folder(folderPath);
  const BuiltinMeshes meshes = PlaceBuiltinResources(objects, folder);
  auto& material = objects.Make<Material>(ClassID::Material, "Stone");
  PlaceGlobalManagers(objects, folder);

  const Level main{DataFolderBuilder::kMainDataFile, "sharedassets0.assets"};
  folder.Place(material, main.sharedAssets, 10);
  PlaceLightmapSettings(objects, folder, main, LightmapSettings::kDualLightmaps,
                        PlaceLightmaps(objects, folder, main, 3));
  Orvex::GameObject& root = objects.MakeGameObject("Root", {"Transform"}, Vector3f::zero);
  Orvex::GameObject& child = objects.MakeGameObject("Child", {"Transform"}, Vector3f::one);
  child.GetTransform()->SetParent(root.GetTransform(), kWorldPositionStays);
  int64_t localID = folder.PlaceGameObject(root, main.file, kFirstSceneLocalID);
  localID = folder.PlaceGameObject(child, main.file, localID);
  folder.PlaceGameObject(
      objects.MakeMeshObject("Lamp", "BoxCollider", *meshes.cube, material, 2, Vector3f::zero), main.file,
      localID);

  const Level menu{"level0", "sharedassets1.assets"};
  PlaceLightmaps(objects, folder, menu, 0);
  folder.PlaceGameObject(objects.MakeGameObject("Menu Title", {"Transform"}, Vector3f::zero), menu.file,
                         kFirstSceneLocalID);

  const Level otherMenu{"level1", nullptr};
  folder.PlaceGameObject(objects.MakeGameObject("Other Menu Title", {"Transform"}, Vector3f::zero),
                         otherMenu.file, kFirstSceneLocalID);

  const Level lit{"level2", "sharedassets3.assets"};
  PlaceLightmapSettings(objects, folder, lit, LightmapSettings::kDualLightmaps,
                        PlaceLightmaps(objects, folder, lit, 2));
  localID = folder.PlaceGameObject(
      objects.MakeMeshObject("Lit Floor", "BoxCollider", *meshes.cube, material, 0, Vector3f::zero), lit.file,
      kFirstSceneLocalID);
  localID = folder.PlaceGameObject(
      objects.MakeMeshObject("Lit Pillar", "CapsuleCollider", *meshes.cylinder, material, 1, Vector3f::zero),
      lit.file, localID);
  folder.PlaceGameObject(objects.MakeMeshObject("Unlit", "BoxCollider", *meshes.cube, material,
                                                Renderer::kNoLightmap, Vector3f::zero),
                         lit.file, localID);

  const Level rnm{"level3", "sharedassets4.assets"};
  PlaceLightmapSettings(objects, folder, rnm, LightmapSettings::kRNM,
                        PlaceLightmaps(objects, folder, rnm, 1));
  folder.PlaceGameObject(
      objects.MakeMeshObject("RNM Floor", "BoxCollider", *meshes.cube, material, 0, Vector3f::zero), rnm.file,
      kFirstSceneLocalID);
  return folder.Write(error);
}

}  // namespace

namespace {

std::string WriteInChild(bool (*write)(const std::string&, std::string&), const std::string& folder) {
  ChildProcess writer([&] {
    Object::StaticInitialize();
    InitializeEngine(EngineClassLibraries());
    std::string error;
    return write(folder, error) ? std::string() : error;
  });
  return writer.Wait(60);
}

}  // namespace

std::string WritePlayerTestDataInChild(const std::string& folder) {
  return WriteInChild(&WritePlayerTestData, folder);
}

std::string WriteDemoDataInChild(const std::string& folder) {
  return WriteInChild(&WriteDemoDataFolder, folder);
}
