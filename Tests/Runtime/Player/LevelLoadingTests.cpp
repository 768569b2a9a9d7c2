#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LevelSurvivors.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Application.h"
#include "ScriptingApi/Core/AsyncOperation.h"
#include "Tests/Runtime/Player/PlayerTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace {

// A level load as scripts start one: resolved, queued, then run to its end by the frames.
void LoadLevel(const std::string& name, int index, bool additive) {
  ResolvedLevel level;
  ASSERT_TRUE(ResolveLevelPaths(name, index, level));
  PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
      level.levelPath, level.sharedAssetsPath, level.index,
      additive ? PreloadLevelOperation::kAddLevel : PreloadLevelOperation::kLoadLevel, false);
  EXPECT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
  operation->Release();
}

int LightmapIndexOf(const char* name) {
  auto* gameObject = static_cast<Orvex::GameObject*>(FindGameObject(name));
  return gameObject != nullptr ? gameObject->QueryComponent<Renderer>()->GetLightmapIndex() : -1;
}

TEST(LevelLoadingTest, LevelsResolveByIndexAndByNameIgnoringCase) {
  struct Case {
    const char* name;
    int index;
    const char* levelPath;
    const char* sharedAssets;
    int resolvedIndex;
  };
  const Case cases[] = {
      {"", 0, "mainData", "sharedassets0.assets", 0},
      {"", 1, "level0", "sharedassets1.assets", 1},
      {"", 3, "level2", "sharedassets3.assets", 3},
      {"MENU", -1, "level0", "sharedassets1.assets", 1},  // two levels are named "menu": the first wins
      {"lit", -1, "level2", "sharedassets3.assets", 3},
  };
  for (const Case& test : cases) {
    ResolvedLevel level;
    ASSERT_TRUE(ResolveLevelPaths(test.name, test.index, level)) << test.name << test.index;
    EXPECT_EQ(level.levelPath, test.levelPath);
    EXPECT_EQ(level.sharedAssetsPath, test.sharedAssets);
    EXPECT_EQ(level.index, test.resolvedIndex);
  }
  EXPECT_EQ(GetLevelCount(), 5);

  LogCapture log;
  ResolvedLevel missing;
  EXPECT_FALSE(ResolveLevelPaths("Credits", -1, missing));
  EXPECT_TRUE(
      log.Contains("Level 'Credits' (-1) couldn't be loaded because it has not been added to the build "
                   "settings.\nTo add a level to the build settings use the menu File->Build Settings..."));
  EXPECT_FALSE(ResolveLevelPaths("", 9, missing));
}

TEST(LevelLoadingTest, LoadingALevelReplacesTheSceneAndTellsEveryone) {
  ASSERT_NE(FindGameObject("Root"), nullptr);
  EXPECT_EQ(GetLoadedLevel(), 0);
  EXPECT_EQ(GetLoadedLevelName(), "Main");
  MakeReceiver("Listener");
  AddDontDestroyOnLoad(FindGameObject("Listener"));

  LoadLevel("Menu", -1, false);

  EXPECT_EQ(GetLoadedLevel(), 1);
  EXPECT_EQ(GetLoadedLevelName(), "Menu");
  EXPECT_EQ(FindGameObject("Root"), nullptr);
  EXPECT_EQ(FindGameObject("Child"), nullptr);
  EXPECT_NE(FindGameObject("Menu Title"), nullptr);
  EXPECT_EQ(ReceivedMessages(), (std::vector<std::string>{"OnLevelWasLoaded 1"}));

  // A level without a shared-assets file still loads.
  LoadLevel("", 2, false);
  EXPECT_EQ(GetLoadedLevel(), 2);
  EXPECT_NE(FindGameObject("Other Menu Title"), nullptr);
  EXPECT_EQ(FindGameObject("Menu Title"), nullptr);
}

TEST(LevelLoadingTest, KeptObjectsSurviveWithWhatTheyReference) {
  Orvex::GameObject& keeper = CreateGameObject("Keeper", {"Transform", "MeshFilter", "MeshRenderer"});
  auto* material =
      static_cast<Material*>(Object::Produce(ClassID::Material, 0, kMemBaseObject, kCreateObjectDefault));
  keeper.QueryComponent<Renderer>()->SetMaterialCount(1);
  keeper.QueryComponent<Renderer>()->SetMaterialAt(0, material);
  const int materialID = material->GetInstanceID();
  Orvex::GameObject& hidden = CreateGameObject("Hidden", {"Transform"});
  hidden.SetHideFlags(kHideFlagDontSave);
  AddDontDestroyOnLoad(&keeper);
  AddDontDestroyOnLoad(&hidden);
  AddDontDestroyOnLoad(nullptr);  // ignored
  Orvex::GameObject& scripted = CreateGameObject("Kept By A Script", {"Transform"});
  KeepOnLevelLoad(*scripted.GetTransform());  // the way Object.DontDestroyOnLoad keeps it

  LoadLevel("", 1, false);

  ASSERT_EQ(FindGameObject("Keeper"), &keeper);
  EXPECT_NE(Object::IDToPointer(materialID), nullptr);      // the asset collector kept what the survivor uses
  EXPECT_EQ(keeper.GetHideFlags() & kHideFlagDontSave, 0);  // the mark was for the unload only
  EXPECT_EQ(FindGameObject("Hidden"), &hidden);
  EXPECT_NE(hidden.GetHideFlags() & kHideFlagDontSave, 0);  // it was don't-save before and stays so
  EXPECT_EQ(FindGameObject("Kept By A Script"), &scripted);
  EXPECT_EQ(GetLoadedLevelRecord().dontDestroyOnLoad.size(), 3u);
}

TEST(LevelLoadingTest, AnAddedLevelsLightmapsFollowTheOpenOnes) {
  LightmapSettings* lightmaps = GetLightmapSettingsPtr();
  ASSERT_NE(lightmaps, nullptr);
  ASSERT_EQ(lightmaps->GetLightmaps().size(), 3u);
  LogCapture log;

  LoadLevel("Lit", -1, true);

  EXPECT_EQ(GetLoadedLevel(), 0);  // adding a level leaves the open one in charge
  EXPECT_EQ(lightmaps->GetLightmaps().size(), 5u);
  EXPECT_EQ(LightmapIndexOf("Lit Floor"), 3);
  EXPECT_EQ(LightmapIndexOf("Lit Pillar"), 4);
  EXPECT_EQ(LightmapIndexOf("Unlit"), Renderer::kNoLightmap);
  EXPECT_EQ(LightmapIndexOf("Lamp"), 2);
  std::vector<int> settings;
  Object::FindAllDerivedObjects(ClassID::LightmapSettings, &settings, false);
  EXPECT_EQ(settings.size(), 1u);  // the added level's settings were merged, then destroyed
  EXPECT_FALSE(log.Contains("lightmaps mode"));

  LoadLevel("LitRNM", -1, true);
  EXPECT_TRUE(
      log.Contains("The loaded level has a different lightmaps mode than the current one. Current: Dual "
                   "Lightmaps. Loaded: RNM. Will use: Dual Lightmaps."));
  EXPECT_EQ(lightmaps->GetLightmapsMode(), LightmapSettings::kDualLightmaps);
  EXPECT_EQ(lightmaps->GetLightmaps().size(), 6u);
  EXPECT_EQ(LightmapIndexOf("RNM Floor"), 5);
}

TEST(LevelLoadingTest, ALevelWaitsAtNineTenthsUntilItMayBeShown) {
  ResolvedLevel level;
  ASSERT_TRUE(ResolveLevelPaths("Menu", -1, level));
  PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
      level.levelPath, level.sharedAssetsPath, level.index, PreloadLevelOperation::kLoadLevel, false);
  operation->SetAllowActivation(false);
  EXPECT_TRUE(RunFramesUntil([&] { return operation->GetProgress() >= 0.9f; }));
  for (int frame = 0; frame < 10; ++frame)
    GetPreloadManager().Update();
  EXPECT_FALSE(operation->IsDone());
  EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
  EXPECT_NE(FindGameObject("Root"), nullptr);

  operation->SetAllowActivation(true);
  EXPECT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
  EXPECT_EQ(operation->GetProgress(), 1.0f);
  EXPECT_NE(FindGameObject("Menu Title"), nullptr);
  operation->Release();
}

TEST(LevelLoadingTest, ABlockingLoadBehindAParkedLevelDoesNotHang) {
  PreloadLevelOperation* parked = PreloadLevelOperation::LoadLevel("level0", "sharedassets1.assets", 1,
                                                                   PreloadLevelOperation::kAddLevel, false);
  parked->SetAllowActivation(false);
  EXPECT_TRUE(RunFramesUntil([&] { return parked->GetProgress() >= 0.9f; }));
  PreloadLevelOperation* blocking = PreloadLevelOperation::LoadLevel("level2", "sharedassets3.assets", 3,
                                                                     PreloadLevelOperation::kAddLevel, true);

  GetPreloadManager().Update();  // waits for every queued operation

  EXPECT_TRUE(parked->IsDone());
  EXPECT_TRUE(blocking->IsDone());
  EXPECT_NE(FindGameObject("Menu Title"), nullptr);
  EXPECT_NE(FindGameObject("Lit Floor"), nullptr);
  parked->Release();
  blocking->Release();
}

TEST(LevelLoadingTest, ScriptsLoadLevelsThroughTheApplication) {
  const auto text = [](const char* utf8) { return zemra::String::FromUtf8(utf8); };
  zemra::Ref<OrvexEngine::AsyncOperation> menu = OrvexEngine::Application::LoadLevelAsync(text("MENU").Get());
  ASSERT_NE(menu.Get(), nullptr);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle's field holds the operation's address
  auto* native = reinterpret_cast<AsyncOperation*>(menu->GetNativeOperation());
  EXPECT_TRUE(RunFramesUntil([&] { return native->IsDone(); }));
  EXPECT_EQ(GetLoadedLevel(), 1);
  menu = nullptr;  // the handle gives its reference back

  // A load that must complete next frame is in after one frame.
  OrvexEngine::Application::LoadLevelAdditive(text("Lit").Get());
  PlayerLoop();
  EXPECT_NE(FindGameObject("Lit Floor"), nullptr);
  EXPECT_NE(FindGameObject("Menu Title"), nullptr);

  LogCapture log;
  EXPECT_EQ(OrvexEngine::Application::LoadLevelAsync(text("Credits").Get()).Get(), nullptr);
  EXPECT_TRUE(log.Contains("Level 'Credits' (-1) couldn't be loaded")) << log.Text();
}

}  // namespace
