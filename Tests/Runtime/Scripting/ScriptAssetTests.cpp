#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

// A cache reference released at the end of the scope.
struct CacheRef {
  explicit CacheRef(ScriptAssetCache* built) : cache(built) {}
  ~CacheRef() { ScriptAssetCache::Release(cache); }
  CacheRef(const CacheRef&) = delete;
  CacheRef& operator=(const CacheRef&) = delete;
  ScriptAssetCache* operator->() const { return cache; }
  ScriptAssetCache* cache;
};

CacheRef Build(const char* gameClass) {
  return CacheRef(
      BuildScriptAssetCache(gameClass != nullptr ? FindGameClass(gameClass) : nullptr, false, nullptr));
}

const char* NameAt(const CacheRef& cache, int index) {
  const zemra::MethodInfo* method = cache->GetMethod(index);
  return method != nullptr ? Scripting::MethodGetName(method) : "";
}

int MessageEntry(const MessageIdentifier& message) {
  return kScriptMessageMethods + message.messageID;
}

using ScriptCache = BridgeTest;

TEST_F(ScriptCache, StartAsCoroutineGoesOnlyToTheCoroutineSlot) {
  struct Case {
    const char* className;
    const char* start;      // entry 4
    const char* coroutine;  // entry 10
  };
  const Case cases[] = {{"CoStarter", "", "Start"}, {"PlainStarter", "Start", "Start"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    LogCapture log;
    const CacheRef cache = Build(c.className);
    EXPECT_EQ(kScriptTypeBehaviour, cache->GetScriptType());
    EXPECT_STREQ(c.start, NameAt(cache, kScriptStart));
    EXPECT_STREQ(c.coroutine, NameAt(cache, kScriptStartOrCoroutine));
    EXPECT_STREQ("Update", NameAt(cache, kScriptUpdate));
    EXPECT_TRUE(log.Empty()) << log.Text();
  }
}

TEST_F(ScriptCache, ADerivedClassHidesItsBasesMethodOfTheSameName) {
  const CacheRef cache = Build("DerivedStarter");
  EXPECT_EQ(cache->FindMethodByName("Update"), cache->GetMethod(kScriptUpdate));
  EXPECT_EQ(FindGameClass("DerivedStarter"), cache->GetMethod(kScriptUpdate)->GetDeclaringClass());
  EXPECT_STREQ("Start", NameAt(cache, kScriptStart)) << "inherited";
}

TEST_F(ScriptCache, WrongSignaturesAreReportedWithTheirTextsAndLeftOut) {
  LogCapture log;
  const CacheRef cache = Build("Misfit");
  EXPECT_EQ(kScriptTypeBehaviour, cache->GetScriptType()) << "the class stays usable";
  for (int index :
       {int(kScriptUpdate), int(kScriptAwake), int(kScriptOnGUI), MessageEntry(kTransformParentChanged),
        MessageEntry(kBecameVisible), MessageEntry(kJointBreak)}) {
    EXPECT_EQ(nullptr, cache->GetMethod(index)) << index;
  }
  const std::string text = log.Text();
  for (const char* expected : {
           "Script error (Misfit): Update() can not be a coroutine.",
           "Script error (Misfit): Awake() can not take parameters.",
           "Script error (Misfit): OnGUI() can not take parameters.",
           "Script error: OnTransformParentChanged\nThe message may not have any parameters.\n"
           "The message will be ignored.",
           "Script error: OnBecameVisible\nThe message must have 0 or 1 parameters.\nThe message will be "
           "ignored.",
           // A bool message parameter has no type name of its own.
           "Script error: OnJointBreak\nThis message parameter has to be of type: \nThe message will be "
           "ignored.",
       }) {
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\nin:\n" << text;
  }
}

// The audio filter's data parameter is an array: it is compared as float[], not as its element class.
TEST_F(ScriptCache, TheAudioFilterTakesAFloatArrayAndAnInt32) {
  {
    LogCapture log;
    const CacheRef cache = Build("Hooked");
    EXPECT_STREQ("OnAudioFilterRead", NameAt(cache, kScriptOnAudioFilterRead));
    EXPECT_TRUE(log.Empty()) << log.Text();
  }
  LogCapture log;
  const CacheRef cache = Build("WideAudioFilter");
  EXPECT_EQ(nullptr, cache->GetMethod(kScriptOnAudioFilterRead));
  EXPECT_TRUE(
      log.Contains("Script error(WideAudioFilter): OnAudioFilterRead.\nThe function parameters have to be of "
                   "type: Single[] and Int32.\nThe function will be ignored."))
      << log.Text();
}

// Objects are read on the loading thread too: every thread that finds no lists builds them, one publishes and
// all use the published ones.
TEST_F(ScriptCache, FieldCommandListsArePublishedOnceAcrossThreads) {
  constexpr int kThreads = 6;
  const TransferCommandKey keys[] = {kReadCommandsKey, kWriteCommandsKey, kTypeTreeCommandsKey};
  for (int round = 0; round < 10; ++round) {
    const CacheRef cache = Build("Saved");
    std::array<const SerializationCommandList*, kThreads> found{};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        bool reported = false;
        found[size_t(i)] = SerializationCommandCache::GetOrBuild(cache.cache, keys[i % 3], reported);
      });
    }
    for (std::thread& thread : threads)
      thread.join();
    const SerializationCommandCache* published = cache->GetSerializationCommandsSlot().load();
    ASSERT_NE(nullptr, published);
    for (int i = 0; i < kThreads; ++i)
      EXPECT_EQ(published->Find(keys[i % 3]), found[size_t(i)]);
    EXPECT_EQ(3u, published->Find(kReadCommandsKey)->size()) << "score, title, marks";
    EXPECT_TRUE(published->Find(kRemapCommandsKey)->empty()) << "no references";
  }
}

TEST_F(ScriptCache, UnusableClassesGetANegativeTypeAndNoMethods) {
  struct Case {
    const char* className;  // null: a missing class
    int type;
    std::string error;
  };
  const Case cases[] = {
      {"Helper", kScriptTypeNotDerived,
       "The class named 'Helper' is not derived from ScriptBehaviour or ScriptableObject!"},
      {"AbstractScript", kScriptTypeAbstract,
       "The class named 'AbstractScript' is abstract. The script class can't be abstract!"},
      {nullptr, kScriptTypeClassNotFound, "The referenced script on this Behaviour is missing!"},
      {"Settings", kScriptTypeScriptableObject, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className != nullptr ? c.className : "(missing)");
    const CacheRef cache = Build(c.className);
    EXPECT_EQ(c.type, cache->GetScriptType());
    EXPECT_EQ(c.error, ScriptAssetCache::FormatScriptTypeError(c.type, c.className));
    EXPECT_EQ(IsUsableScriptType(c.type), !cache->GetMethods().empty());
  }
  EXPECT_EQ("The class named 'Unknown' is generic. Generic ScriptBehaviours are not supported!",
            ScriptAssetCache::FormatScriptTypeError(kScriptTypeGeneric, ""));
}

TEST_F(ScriptCache, OneCachePerClassIdentityUntilItsLastHolderLetsGo) {
  ScriptCacheMap& map = manager->GetScriptCaches();
  {
    const LogCapture quiet;
    const CacheRef first = Build("Misfit");
    const CacheRef again = Build("Misfit");
    const CacheRef missing = Build(nullptr);
    const CacheRef missingAgain = Build(nullptr);
    EXPECT_EQ(first.cache, again.cache);
    EXPECT_EQ(missing.cache, missingAgain.cache);
    EXPECT_EQ(std::string(Scripting::ClassGetAssemblyName(FindGameClass("Misfit"))) + "::Misfit",
              first->GetKey());
    EXPECT_EQ("ClassNotFound", missing->GetKey());
    EXPECT_EQ(3, first->GetRefCount()) << "two holders and the map";
    EXPECT_EQ(2u, map.GetCount());
  }
  EXPECT_EQ(0u, map.GetCount());
  // A fresh build reports its findings again.
  LogCapture log;
  const CacheRef rebuilt = Build("Misfit");
  EXPECT_TRUE(log.Contains("Update() can not be a coroutine."));
}

// The loading thread builds caches too: racing builds of one class end with one shared cache and one report.
TEST_F(ScriptCache, RacingBuildsShareOneCacheAndReportOnce) {
  LogCapture log;
  const zemra::ClassInfo* klass = FindGameClass("Misfit");
  ScriptAssetCache* built[2] = {};
  std::thread loader([&] { built[1] = BuildScriptAssetCache(klass, false, nullptr); });
  built[0] = BuildScriptAssetCache(klass, false, nullptr);
  loader.join();
  EXPECT_EQ(built[0], built[1]);
  size_t reports = 0;
  for (const LogCapture::Line& line : log.Lines())
    reports += line.text.find("Update() can not be a coroutine.") != std::string::npos ? 1 : 0;
  EXPECT_EQ(1u, reports);
  ScriptAssetCache::Release(built[0]);
  ScriptAssetCache::Release(built[1]);
  EXPECT_EQ(0u, manager->GetScriptCaches().GetCount());
}

// --- Script assets
// ---------------------------------------------------------------------------------------------

class ScriptAssetTest : public BridgeTest {
 protected:
  ScriptAsset& NewScript() {
    ObjectHandle& handle = scripts.emplace_back(ProduceForTest(ClassID::ScriptAsset));
    return *AsScriptAsset(handle.get());
  }
  std::vector<ObjectHandle> scripts;
};

TEST_F(ScriptAssetTest, FieldsFollowTheNameAndSkipTheTextAssets) {
  ScriptAsset& script = NewScript();
  script.SetName("n");
  script.Init("ignored text", "C", "", "A.dll", true);
  script.SetExecutionOrder(-2);
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 'n', 0,   0,   0,   0xFE, 0xFF, 0xFF, 0xFF, 0, 0,
                                         0, 0, 1, 0, 0,   0,   'C', 0,   0,    0,    0,    0,    0, 0,
                                         5, 0, 0, 0, 'A', '.', 'd', 'l', 'l',  0,    0,    0,    1};
  EXPECT_EQ(expected, WriteObjectBytes(script));

  ScriptAsset& copy = NewScript();
  DynamicArray<uint8_t> data;
  WriteObjectToVector(script, data);
  ReadObjectFromVector(copy, data);
  EXPECT_EQ("C", copy.GetScriptClassName());
  EXPECT_EQ("A.dll", copy.GetAssemblyName());
  EXPECT_EQ(-2, copy.GetExecutionOrder());
  EXPECT_TRUE(copy.IsEditorScript());

  TypeTree tree;
  GenerateTypeTree(script, tree, 0);
  std::vector<std::string> fields;
  for (const TypeTree& child : tree.m_Children)
    fields.emplace_back(child.m_Name.c_str());
  EXPECT_EQ((std::vector<std::string>{"m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName",
                                      "m_Namespace", "m_AssemblyName", "m_IsEditorScript"}),
            fields);
  EXPECT_EQ(4, tree.m_Version);
}

TEST_F(ScriptAssetTest, WakingRebuildsTheCacheFromTheNames) {
  ScriptAsset& found = NewScript();
  found.Init("", "PlainStarter", "", "AnyAssembly.dll", false);
  found.AwakeFromLoad(kAwakeCreatedOrCloned);
  EXPECT_EQ(FindGameClass("PlainStarter"), found.GetClass()) << "the assembly name takes no part";
  EXPECT_EQ(kScriptTypeBehaviour, found.GetScriptType());

  ScriptAsset& missing = NewScript();
  missing.Init("", "Nobody", "Nowhere", "", false);
  EXPECT_EQ(kScriptTypeNotBuilt, missing.GetScriptType());
  missing.AwakeFromLoadThreaded();
  EXPECT_EQ(kScriptTypeClassNotFound, missing.GetScriptType());
  EXPECT_EQ("Nowhere.Nobody", missing.GetScriptFullName());
}

TEST_F(ScriptAssetTest, RegisteredScriptsAreFoundByNamesOrClass) {
  ScriptAsset& plain = NewScript();
  plain.Init("", "PlainStarter", "", "Assembly-CSharp.dll", false);
  plain.AwakeFromLoad(kAwakeCreatedOrCloned);
  ScriptAsset* created = CreateScriptAssetForClass(FindGameClass("CoStarter"));
  ASSERT_NE(nullptr, created);
  scripts.emplace_back(created);
  EXPECT_EQ("Assembly-CSharp.dll", created->GetAssemblyName());
  EXPECT_EQ(FindGameClass("CoStarter"), created->GetClass());

  EXPECT_EQ(&plain, manager->FindScriptByClassName("PlainStarter"));
  EXPECT_EQ(&plain, manager->FindScript("PlainStarter", "", "Assembly-CSharp.dll"));
  EXPECT_EQ(nullptr, manager->FindScript("PlainStarter", "", "Other.dll"));
  EXPECT_EQ(created, manager->FindScriptByClass(FindGameClass("CoStarter")));
  EXPECT_EQ(nullptr, manager->FindScriptByClass(nullptr));

  // A destroyed script is forgotten on the next lookup.
  scripts.front().reset();
  EXPECT_EQ(nullptr, manager->FindScriptByClassName("PlainStarter"));
  EXPECT_EQ(1u, manager->GetScripts().size());
}

}  // namespace
}  // namespace bridgetest
