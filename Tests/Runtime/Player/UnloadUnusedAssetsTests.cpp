#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Scripting/Runtime/List.h"
#include "Tests/Runtime/Player/PlayerTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace {

int MakeAsset(int classID) {
  return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID();
}

bool Alive(int instanceID) {
  return Object::IDToPointer(instanceID) != nullptr;
}

int CountOf(int classID) {
  std::vector<int> objects;
  return Object::FindAllDerivedObjects(classID, &objects, false);
}

TEST(UnloadUnusedAssetsTest, WhatNothingUsesGoesAndWhatIsUsedStays) {
  const int unused = MakeAsset(ClassID::Texture2D);
  const int usedMesh = MakeAsset(ClassID::Mesh);
  const int dontSave = MakeAsset(ClassID::Texture2D);
  Object::IDToPointer(dontSave)->SetHideFlags(kHideFlagDontSave);
  Orvex::GameObject& holder = CreateGameObject("Holder", {"Transform", "MeshFilter"});
  holder.QueryComponent<MeshFilter>()->SetSharedMesh(static_cast<Mesh*>(Object::IDToPointer(usedMesh)));
  Orvex::GameObject& lonely = CreateGameObject("Lonely", {});
  ASSERT_EQ(CountOf(ClassID::PreloadData), 1);  // the main data's preload list, read at start-up
  auto* lamp = static_cast<Orvex::GameObject*>(FindGameObject("Lamp"));
  const int stoneMaterial = lamp->QueryComponent<Renderer>()->GetMaterial(0).GetInstanceID();
  const int textures = CountOf(ClassID::Texture2D);

  LogCapture log;
  UnloadUnusedAssets(false);

  EXPECT_FALSE(Alive(unused));
  EXPECT_TRUE(Alive(usedMesh));
  EXPECT_TRUE(Alive(dontSave));
  EXPECT_TRUE(Alive(stoneMaterial));            // a loaded asset a scene component uses
  EXPECT_EQ(CountOf(ClassID::PreloadData), 0);  // a loaded asset nothing uses
  // Only the unused one goes: the lightmap settings hold three, and dontSave and the engine's built-in
  // textures are marked don't-save.
  EXPECT_EQ(CountOf(ClassID::Texture2D), textures - 1);
  EXPECT_TRUE(Alive(lonely.GetInstanceID()));  // scene game objects are never collected
  EXPECT_TRUE(log.Contains("Unloading 2 unused Assets to reduce memory usage. Loaded Objects now: "));
  EXPECT_TRUE(log.Contains("Total: "));
  DestroyObjectImmediate(&holder);
  DestroyObjectImmediate(&lonely);
  Object::DestroySingleObject(Object::IDToPointer(dontSave));
}

TEST(UnloadUnusedAssetsTest, AnAssetAScriptHoldsSurvivesUntilTheScriptLetsGo) {
  const int texture = MakeAsset(ClassID::Texture2D);
  const int handedOut = MakeAsset(ClassID::Texture2D);
  // The engine keeps the wrapper of every object it handed to scripts; only what scripts hold counts. (The
  // test's player has no managed engine classes: the wrappers are of the plain managed Object class.)
  Scripting::BindPlainScriptingWrapper(*Object::IDToPointer(handedOut));
  auto scriptData = zemra::MakeRef<zemra::List<zemra::Object>>();
  scriptData->Add(Scripting::BindPlainScriptingWrapper(*Object::IDToPointer(texture)));

  UnloadUnusedAssets(false);
  EXPECT_TRUE(Alive(texture));
  EXPECT_FALSE(Alive(handedOut));

  scriptData.Reset();
  Scripting::CollectScriptingGarbage();
  UnloadUnusedAssets(false);
  EXPECT_FALSE(Alive(texture));
}

TEST(UnloadUnusedAssetsTest, ScriptsAskThroughTheLoadingQueue) {
  const int unused = MakeAsset(ClassID::Mesh);
  UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsOperation::Create();
  EXPECT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
  EXPECT_EQ(operation->GetProgress(), 1.0f);
  EXPECT_FALSE(Alive(unused));
  operation->Release();
}

}  // namespace
