#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Bindings/InternalCallList.h"
#include "Runtime/Bindings/RegisterAllInternalCalls.h"
#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "ScriptingApi/EngineAssembly.h"

namespace {

// Starts the script runtime once, as the player does: the "Managed" folder as both paths, one empty argument.
class ScriptRuntimeEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    const char* arguments[] = {""};
    started = StartScriptRuntime("/app/Data/Managed", "/app/Data/Managed", 1, arguments);
  }
  static inline bool started = false;
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment);

std::string ClassOf(std::string_view name) {
  const std::string_view prefix = "OrvexEngine.";
  const size_t colons = name.find("::");
  return std::string(name.substr(prefix.size(), colons - prefix.size()));
}

TEST(StartScriptRuntime, StartsTheRuntimeWithTheManagedFolder) {
  EXPECT_TRUE(ScriptRuntimeEnvironment::started);
  EXPECT_TRUE(zemra::ScriptRuntime::IsInitialized());
  EXPECT_STREQ("ZEMRA Root Domain", zemra::ScriptRuntime::GetRootDomain()->GetName());
  EXPECT_STREQ("v2.0.50727", zemra::ScriptRuntime::GetVersion());
  EXPECT_EQ("/app/Data/Managed", zemra::ScriptRuntime::GetConfigDirectory());
  EXPECT_EQ("/app/Data/Managed", zemra::ScriptRuntime::GetDataDirectory());
  EXPECT_EQ(std::vector<std::string>{""}, zemra::ScriptRuntime::GetCommandLineArguments());
  EXPECT_TRUE(zemra::ScriptRuntime::IsThreadAttached());
  EXPECT_STREQ("C", std::setlocale(LC_NUMERIC, nullptr)) << "numbers keep the C form";
  EXPECT_NE(nullptr, GetScriptingBridge()) << "the object model reaches the bridge";
}

TEST(InternalCallList, EveryNameIsRegisteredOnceAndResolvesFromItsFullText) {
  const std::vector<std::string_view> names = GetEngineInternalCallNames();
  EXPECT_EQ(955u, names.size());
  EXPECT_EQ(static_cast<size_t>(kInternalCallCount), names.size());
  const std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(names.size(), unique.size()) << "a name is registered once";
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(0u, name.find("OrvexEngine."));
    EXPECT_EQ(std::string_view::npos, name.find('('));
    const std::string fullText = std::string(name) + "()";
    EXPECT_NE(nullptr, zemra::ScriptRuntime::ResolveInternalCall(fullText).function);
  }
}

TEST(InternalCallList, HoldsTheEngineNumberOfCallsPerManagedClass) {
  const std::map<std::string, int> expected = {{"ADBannerView", 6},
                                               {"Animation", 10},
                                               {"AnimationClip", 1},
                                               {"AnimationCurve", 5},
                                               {"AnimationEvent", 19},
                                               {"AnimationInfo", 1},
                                               {"AnimationState", 11},
                                               {"Animator", 19},
                                               {"Application", 25},
                                               {"AssetBundle", 4},
                                               {"AssetBundleCreateRequest", 2},
                                               {"AsyncOperation", 1},
                                               {"AudioClip", 1},
                                               {"AudioListener", 1},
                                               {"AudioSource", 21},
                                               {"Behaviour", 3},
                                               {"Bounds", 3},
                                               {"BoxCollider", 4},
                                               {"Caching", 3},
                                               {"Camera", 50},
                                               {"Canvas", 13},
                                               {"CanvasGroup", 3},
                                               {"CanvasRenderer", 8},
                                               {"CapsuleCollider", 3},
                                               {"CharacterController", 3},
                                               {"Collider", 7},
                                               {"Collider2D", 3},
                                               {"CombineInstance", 1},
                                               {"Component", 20},
                                               {"Coroutine", 1},
                                               {"Debug", 6},
                                               {"Display", 5},
                                               {"Event", 14},
                                               {"Font", 6},
                                               {"GameObject", 29},
                                               {"Gizmos", 10},
                                               {"GL", 13},
                                               {"Gradient", 2},
                                               {"Graphics", 5},
                                               {"GUI", 22},
                                               {"GUIClip", 5},
                                               {"GUILayer", 1},
                                               {"GUILayoutUtility", 2},
                                               {"GUIStyle", 31},
                                               {"GUIStyleState", 5},
                                               {"GUIText", 3},
                                               {"GUITexture", 3},
                                               {"GUIUtility", 13},
                                               {"Handheld", 1},
                                               {"Input", 21},
                                               {"iPhone", 1},
                                               {"LayerMask", 2},
                                               {"Light", 4},
                                               {"LightmapSettings", 4},
                                               {"LightProbes", 2},
                                               {"LocalNotification", 4},
                                               {"Material", 22},
                                               {"Mathf", 2},
                                               {"Matrix4x4", 7},
                                               {"Mesh", 33},
                                               {"MeshCollider", 1},
                                               {"MeshFilter", 4},
                                               {"ScriptBehaviour", 10},
                                               {"NavMeshAgent", 6},
                                               {"NotificationServices", 5},
                                               {"Object", 13},
                                               {"ParticleSystem", 21},
                                               {"Physics", 9},
                                               {"Physics2D", 5},
                                               {"PlayerPrefs", 10},
                                               {"QualitySettings", 6},
                                               {"Quaternion", 7},
                                               {"Random", 7},
                                               {"RaycastHit", 1},
                                               {"RectOffset", 14},
                                               {"RectTransform", 11},
                                               {"RectTransformUtility", 3},
                                               {"Renderer", 17},
                                               {"RenderSettings", 1},
                                               {"RenderTexture", 15},
                                               {"Resources", 7},
                                               {"Rigidbody", 7},
                                               {"Rigidbody2D", 1},
                                               {"Screen", 10},
                                               {"ScriptableObject", 3},
                                               {"Shader", 10},
                                               {"SkinnedMeshRenderer", 6},
                                               {"SocialPlatforms.GameCenter.GameCenterPlatform", 18},
                                               {"SocialPlatforms.GameCenter.GcLeaderboard", 4},
                                               {"SphereCollider", 2},
                                               {"Sprite", 5},
                                               {"Sprites.DataUtility", 4},
                                               {"SystemInfo", 24},
                                               {"Terrain", 49},
                                               {"TerrainCollider", 1},
                                               {"TerrainData", 8},
                                               {"TextAsset", 1},
                                               {"TextGenerator", 14},
                                               {"Texture", 6},
                                               {"Texture2D", 14},
                                               {"Time", 9},
                                               {"TouchScreenKeyboard", 10},
                                               {"TrailRenderer", 2},
                                               {"Transform", 31},
                                               {"UnhandledExceptionHandler", 1},
                                               {"WWW", 12}};
  std::map<std::string, int> counted;
  for (std::string_view name : GetEngineInternalCallNames())
    ++counted[ClassOf(name)];
  EXPECT_EQ(expected, counted);
}

TEST(InternalCallList, AnUnwrittenCallRaisesNotImplementedNamingTheCall) {
  zemra::InternalCallSite<int32_t(zemra::Object*, float)> site(
      "OrvexEngine.Animation::get_clip(System.Single)");
  try {
    site(nullptr, 1.0f);
    FAIL() << "the call returned";
  } catch (const zemra::NotImplementedException& exception) {
    EXPECT_EQ("The internal call 'OrvexEngine.Animation::get_clip(System.Single)' is not implemented.",
              exception.GetMessageUtf8());
  }
  EXPECT_FALSE(site.IsResolved());
  EXPECT_TRUE(zemra::IsUnimplementedInternalCall(
      zemra::ScriptRuntime::ResolveInternalCall("OrvexEngine.Animation::get_clip()")));
}

// The managed API links into this binary through its assembly's registration list, which names every class
// and so every unit with call sites; the kit and game libraries join as they are written.
[[maybe_unused]] const auto g_LinkEngineAssembly = &RegisterEngineAssembly;

// Every site of the linked managed code must name a registered call, with the registered signature once the
// call's native side is written.
TEST(InternalCallCensus, EverySiteTheManagedSideLinksResolvesByNameAndSignature) {
  RegisterAllInternalCalls();
  std::set<std::string> usedNames;
  for (const zemra::InternalCallSiteBase* site : zemra::InternalCallSiteBase::GetLinkedSites()) {
    const std::string text = site->GetFullName();
    SCOPED_TRACE(text);
    const size_t parenthesis = text.find('(');
    ASSERT_NE(std::string::npos, parenthesis)
        << "the managed side calls by full text with its parameter list";
    EXPECT_EQ(')', text.back());
    const zemra::InternalCallSiteBase::Resolution resolution = site->Check();
    EXPECT_NE(zemra::InternalCallSiteBase::Resolution::kMissing, resolution) << "not in the engine's list";
    EXPECT_NE(zemra::InternalCallSiteBase::Resolution::kSignatureMismatch, resolution)
        << "registered with another signature than " << site->GetSignature().name();
    usedNames.insert(text.substr(0, parenthesis));
  }
  EXPECT_TRUE(usedNames.count("OrvexEngine.Transform::INTERNAL_get_position"));
  // Grows with the managed side; every registered name is called once it is complete.
  RecordProperty("ManagedNamesUsed", static_cast<int>(usedNames.size()));
  RecordProperty("RegisteredNames", static_cast<int>(GetEngineInternalCallNames().size()));
}

}  // namespace
