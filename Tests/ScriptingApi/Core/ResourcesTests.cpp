#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/AssetBundle.h"
#include "ScriptingApi/Core/AsyncOperation.h"
#include "ScriptingApi/Core/Caching.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/LayerMask.h"
#include "ScriptingApi/Core/Resources.h"
#include "ScriptingApi/Core/Transform.h"
#include "Tests/Runtime/Misc/ScopedBundleCache.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace resourcestest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::GameObject;
using OrvexEngine::Resources;

// A resource table in its context slot, filled with game objects and scripted assets made through the API.
class ResourcesTest : public testing::Test {
 protected:
  ResourcesTest() {
    m_Manager = ::Object::Produce(ClassID::ResourceManager, 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kResourceManager, static_cast<GameManager*>(m_Manager));
  }
  ~ResourcesTest() override {
    SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
    for (const auto& made : m_Made)
      OrvexEngine::Object::DestroyImmediate(made.Get());
    DestroyObjectImmediate(m_Manager);
  }
  ResourceManager& Table() { return static_cast<ResourceManager&>(*m_Manager); }

  zemra::Ref<GameObject> AddGameObject(const char* path) {
    auto gameObject = zemra::MakeRef<GameObject>(Managed(path).Get());
    Add(path, gameObject.Get());
    return gameObject;
  }
  void Add(const char* path, OrvexEngine::Object* object) {
    m_Made.emplace_back(object);
    PPtr<::Object> entry;
    entry.SetInstanceID(object->GetInstanceID());
    Table().AddResource(path, entry);
  }
  static std::vector<std::string> Names(const zemra::ArrayBase* objects) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < objects->GetLength(); ++i)
      names.push_back(Text(zemra::As<OrvexEngine::Object>(objects->GetValue(i).Get())->get_name()));
    return names;
  }

  ::Object* m_Manager = nullptr;
  std::vector<zemra::Ref<OrvexEngine::Object>> m_Made;
};

TEST_F(ResourcesTest, LoadAllTakesTheFolderAndWhatIsBelowItOnly) {
  AddGameObject("sub");
  AddGameObject("sub/x");
  AddGameObject("subway/x");
  const auto preset = OrvexEngine::ScriptableObject::CreateInstance<apitest::Preset>();
  preset->set_name(Managed("preset").Get());
  Add("sub/preset", preset.Get());

  EXPECT_EQ((std::vector<std::string>{"sub", "sub/x"}),
            Names(Resources::LoadAll(Managed("Sub").Get(), OrvexEngine::TypeOf<GameObject>()).Get()));
  EXPECT_EQ(3u, Names(Resources::LoadAll(Managed("").Get(), OrvexEngine::TypeOf<GameObject>()).Get()).size());
  const auto presets = Resources::LoadAll<apitest::Preset>(Managed("SUB/").Get());
  ASSERT_EQ(1, presets->GetLength());
  EXPECT_EQ(preset.Get(), (*presets)[0].Get());
  EXPECT_EQ(0, Resources::LoadAll(Managed("nowhere").Get(), OrvexEngine::TypeOf<GameObject>())->GetLength());
}

TEST_F(ResourcesTest, LoadFindsTheObjectOrItsComponentAndSkipsEntriesThatDoNotFit) {
  const auto first = AddGameObject("shared/crate");
  const auto preset = OrvexEngine::ScriptableObject::CreateInstance<apitest::Preset>();
  Add("shared/crate", preset.Get());

  EXPECT_EQ(first.Get(), Resources::Load(Managed("Shared/Crate").Get()).Get());
  EXPECT_EQ(Resources::Load(Managed("shared/crate").Get()).Get(),
            Resources::Load(Managed("shared/crate").Get(), OrvexEngine::TypeOf<OrvexEngine::Object>()).Get());
  EXPECT_EQ(first->get_transform().Get(),
            Resources::Load<OrvexEngine::Transform>(Managed("shared/crate").Get()).Get())
      << "a game object answers with its component";
  EXPECT_EQ(preset.Get(), Resources::Load<apitest::Preset>(Managed("shared/crate").Get()).Get())
      << "the game object has no such component: the next entry of the path";
  EXPECT_EQ(nullptr, Resources::Load(Managed("shared/none").Get()));
  EXPECT_EQ(nullptr, Resources::LoadAssetAtPath(Managed("Assets/crate.prefab").Get(),
                                                OrvexEngine::TypeOf<GameObject>()));
  EXPECT_THROW(Resources::Load(Managed("shared/crate").Get(), nullptr), zemra::NullReferenceException);
  EXPECT_THROW(Resources::LoadAll(Managed("").Get(), nullptr), zemra::NullReferenceException);
}

TEST_F(ResourcesTest, AllLoadedObjectsIncludeInactiveOnesAndUnloadingFreesAnAsset) {
  const auto hidden = AddGameObject("hidden");
  hidden->SetActive(false);
  const auto all = Resources::FindObjectsOfTypeAll(OrvexEngine::TypeOf<GameObject>());
  bool found = false;
  for (int32_t i = 0; i < all->GetLength(); ++i)
    found = found || all->GetValue(i).Get() == hidden.Get();
  EXPECT_TRUE(found);

  const auto preset = OrvexEngine::ScriptableObject::CreateInstance<apitest::Preset>();
  Resources::UnloadAsset(preset.Get());
  EXPECT_TRUE(OrvexEngine::Object::op_Equality(preset.Get(), nullptr));
  Resources::UnloadAsset(nullptr);
  EXPECT_THROW(Resources::GetBuiltinResource(OrvexEngine::TypeOf<GameObject>(), Managed("").Get()),
               zemra::ArgumentException);
}

TEST(LayerMask, NamesAndNumbers) {
  using OrvexEngine::LayerMask;
  EXPECT_EQ("Default", Text(LayerMask::LayerToName(0)));
  EXPECT_EQ(0, LayerMask::NameToLayer(Managed("Default").Get()));
  EXPECT_EQ(-1, LayerMask::NameToLayer(Managed("default").Get()));
  for (int32_t layer : {32, -1}) {
    LogCapture log;
    EXPECT_EQ("", Text(LayerMask::LayerToName(layer)));
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
  }
  auto names = zemra::Array<zemra::String>::New(3);
  (*names)[0] = Managed("Default");
  (*names)[1] = Managed("No such layer");
  (*names)[2] = Managed("UI");
  EXPECT_EQ(1 | (1 << LayerMask::NameToLayer(Managed("UI").Get())), LayerMask::LayerNamesToMask(names.Get()));
  const LayerMask mask = 6;
  EXPECT_EQ(6, static_cast<int32_t>(mask));
}

}  // namespace resourcestest

namespace assetbundletest {

using apitest::Managed;

// A bundle without files: what the members answer when the bundle holds nothing.
TEST(AssetBundle, ABundleWithoutFilesHoldsNothingAndCannotBeUnloaded) {
  ::Object* native = ::Object::Produce(ClassID::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault);
  ASSERT_NE(nullptr, native);
  const auto bundle = zemra::Ref<OrvexEngine::AssetBundle>(
      zemra::As<OrvexEngine::AssetBundle>(Scripting::ScriptingWrapperFor(native)));
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(nullptr, bundle->get_mainAsset());
  EXPECT_EQ(nullptr, bundle->Load(Managed("missing").Get()));
  EXPECT_EQ(nullptr, bundle->Load(Managed("missing").Get(), OrvexEngine::TypeOf<OrvexEngine::GameObject>()));
  EXPECT_THROW(bundle->Load(Managed("missing").Get(), nullptr), zemra::NullReferenceException);
  {
    LogCapture log;
    bundle->Unload(true);
    EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
  }
  DestroyObjectImmediate(native);
}

}  // namespace assetbundletest

namespace cachingtest {

// The bundle cache in a folder of the test's own.
TEST(Caching, QueriesAndCleaningReachTheBundleCache) {
  ScopedBundleCache cache;
  EXPECT_TRUE(OrvexEngine::Caching::get_enabled());
  EXPECT_FALSE(
      OrvexEngine::Caching::IsVersionCached(apitest::Managed("http://127.0.0.1/none.bundle").Get(), 1));
  EXPECT_FALSE(OrvexEngine::Caching::CleanCache()) << "no cache folder yet";
  ASSERT_FALSE(GetCachePath("Shared", true).empty());
  EXPECT_TRUE(OrvexEngine::Caching::CleanCache()) << "nothing in the cache is in use";
}

}  // namespace cachingtest
