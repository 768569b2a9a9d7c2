#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Platform/Web/WWWScriptHooks.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptBehaviourHooks.h"
#include "Runtime/Scripting/ScriptBehaviourPropertyBinding.h"
#include "Runtime/Scripting/ScriptableObjectCreation.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LocalHttpServer.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

using Calls = std::vector<std::string>;

// Script behaviours on one active game object, driven frame by frame over the real behaviour and delayed-call
// managers with a fake clock.
class ScriptBehaviourTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    HeardMessages().clear();
    time = ProduceManagerInSlot(ClassID::TimeManager, ManagerContext::kTimeManager);
    delayedCalls = ProduceManagerInSlot(ClassID::DelayedCallManager, ManagerContext::kDelayedCallManager);
    gameObject = &CreateGameObject("Scripted", {"Transform"});
    gameObjectID = gameObject->GetInstanceID();
  }
  void TearDown() override {
    if (::Object::IDToPointer(gameObjectID) != nullptr) DestroyObjectImmediate(gameObject);
    scripts.clear();
    delayedCalls.reset();
    time.reset();
    BridgeTest::TearDown();
  }

  PPtr<ScriptAsset> ScriptFor(const char* className) {
    ScriptAsset* script = CreateScriptAssetForClass(FindGameClass(className));
    scripts.emplace_back(script);
    return PPtr<ScriptAsset>(script);
  }

  // A behaviour added to the game object, bound to the script and awakened as a new component is.
  ::ScriptBehaviour& AddScript(const char* className) {
    auto* behaviour = static_cast<::ScriptBehaviour*>(
        ::Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    gameObject->AddComponentInternal(behaviour);
    behaviour->SetScript(ScriptFor(className));
    behaviour->AwakeFromLoad(kAwakeCreatedOrCloned);
    return *behaviour;
  }

  // One frame in the frame loop's order: start-up calls, one fixed step, update, late update, and the end of
  // the frame when it is rendered.
  void RunFrame(bool rendered = true) {
    ++frame;
    auto& clock = static_cast<TimeManager&>(*time);
    clock.Update();               // the frame count
    clock.SetTime(frame * 0.02);  // and frames of exactly 0.02 s
    auto& calls = static_cast<DelayedCallManager&>(*delayedCalls);
    calls.Update(DelayedCallManager::kRunStartupFrame);
    GetFixedBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunFixedFrameRate);
    GetBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    if (rendered) calls.Update(DelayedCallManager::kEndOfFrame);
    Scripting::RunSafePoint();
  }

  // What the scripts heard since the last call.
  Calls Heard() {
    Calls heard;
    heard.swap(HeardMessages());
    return heard;
  }

  ObjectHandle time;
  ObjectHandle delayedCalls;
  std::vector<ObjectHandle> scripts;
  Orvex::GameObject* gameObject = nullptr;
  int gameObjectID = 0;
  int frame = 0;
};

TEST_F(ScriptBehaviourTest, AwakeAndOnEnableAtOnceThenStartBeforeTheFirstUpdates) {
  AddScript("Lifecycle");
  EXPECT_EQ((Calls{"Lifecycle Awake", "Lifecycle OnEnable"}), Heard());
  RunFrame();
  EXPECT_EQ((Calls{"Lifecycle Start", "Lifecycle FixedUpdate", "Lifecycle Update", "Lifecycle LateUpdate"}),
            Heard());
  RunFrame();
  EXPECT_EQ((Calls{"Lifecycle FixedUpdate", "Lifecycle Update", "Lifecycle LateUpdate"}), Heard());
}

TEST_F(ScriptBehaviourTest, AnUpdateBeforeTheDelayedStartRunsStartFirstAndOnce) {
  ::ScriptBehaviour& behaviour = AddScript("Lifecycle");
  Heard();
  behaviour.Update();
  EXPECT_EQ((Calls{"Lifecycle Start", "Lifecycle Update"}), Heard());
  RunFrame();
  EXPECT_EQ((Calls{"Lifecycle FixedUpdate", "Lifecycle Update", "Lifecycle LateUpdate"}), Heard());
}

// The behaviour joined its update lists before Awake, so disabling it after the failure gives OnDisable.
TEST_F(ScriptBehaviourTest, AThrowingAwakeDisablesTheBehaviour) {
  LogCapture log;
  ::ScriptBehaviour& behaviour = AddScript("FailingAwake");
  EXPECT_EQ((Calls{"FailingAwake Awake", "FailingAwake OnDisable"}), Heard());
  EXPECT_FALSE(behaviour.GetEnabled());
  EXPECT_TRUE(log.Contains("awake failed"));
  RunFrame();
  EXPECT_TRUE(Heard().empty()) << "no Start and no updates";
}

TEST_F(ScriptBehaviourTest, DisablingAndRebindingNeverRepeatAwakeOrStart) {
  ::ScriptBehaviour& behaviour = AddScript("Lifecycle");
  RunFrame();
  Heard();
  behaviour.SetEnabled(false);
  RunFrame();
  behaviour.SetEnabled(true);
  EXPECT_EQ((Calls{"Lifecycle OnDisable", "Lifecycle OnEnable"}), Heard());

  behaviour.SetScript(ScriptFor("OtherLifecycle"));
  EXPECT_EQ((Calls{"Lifecycle OnDisable", "OtherLifecycle OnEnable"}), Heard());
  RunFrame();
  EXPECT_EQ((Calls{"OtherLifecycle FixedUpdate", "OtherLifecycle Update", "OtherLifecycle LateUpdate"}),
            Heard());
}

TEST_F(ScriptBehaviourTest, DestroyingTheGameObjectEndsWithOnDestroy) {
  AddScript("Lifecycle");
  RunFrame();
  Heard();
  DestroyObjectImmediate(gameObject);
  const Calls heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ("Lifecycle OnDestroy", heard.back());
  EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "Lifecycle OnDisable"));
}

// While playing, the unusable script is warned about with its reason.
TEST_F(ScriptBehaviourTest, ABehaviourWithoutAUsableScriptIsNeverCalled) {
  for (const char* className : {"Helper", "AbstractScript"}) {
    SCOPED_TRACE(className);
    LogCapture log;
    ::ScriptBehaviour& behaviour = AddScript(className);
    EXPECT_TRUE(log.Contains(std::string("The class named '") + className + "'")) << log.Text();
    EXPECT_EQ(nullptr, behaviour.GetInstance());
    EXPECT_EQ(0, behaviour.GetSupportedMessages());
    EXPECT_FALSE(behaviour.DoGUI(0, 0));
  }
  RunFrame();
  EXPECT_TRUE(Heard().empty());
}

// A disabled behaviour still hears the messages that are not reserved for enabled ones.
TEST_F(ScriptBehaviourTest, EngineMessagesReachTheScriptWithTheirArgument) {
  ::ScriptBehaviour& behaviour = AddScript("Lifecycle");
  EXPECT_EQ(0x10, behaviour.GetSupportedMessages()) << "OnWillRenderObject";
  Heard();
  const auto send = [this](const MessageIdentifier& message, MessageData data) {
    gameObject->SendMessageAny(message, data);
  };
  send(kJointBreak, MessageData::With(12.5f, kFloatParameter));
  send(kBecameVisible, MessageData());
  send(kWillRenderObject, MessageData());
  EXPECT_EQ((Calls{"Lifecycle OnJointBreak 12", "Lifecycle OnBecameVisible", "Lifecycle OnWillRenderObject"}),
            Heard());
  behaviour.SetEnabled(false);
  Heard();
  send(kBecameVisible, MessageData());
  send(kWillRenderObject, MessageData());
  EXPECT_EQ((Calls{"Lifecycle OnBecameVisible"}), Heard());
}

// --- Neighbour modules

// The render loop's side as script behaviours see it: the OnRenderObject list (the game object has no camera,
// so no image filters come).
class RecordingRenderHooks : public ScriptRenderHooks {
 public:
  void AddOnRenderObject(BehaviourListNode& node) override { renderObjects.PushBack(node); }
  void AddImageFilter(Orvex::Component& /*camera*/, const ImageFilter& /*filter*/) override { ADD_FAILURE(); }
  void RemoveImageFilter(Orvex::Component& /*camera*/, ::Object* /*object*/,
                         ImageFilterCallback /*callback*/) override {
    ADD_FAILURE();
  }

  // What the render loop does each frame.
  void RenderObjects() {
    BehaviourList pass;
    pass.Splice(renderObjects);
    while (!pass.IsEmpty()) {
      BehaviourListNode& node = pass.Front();
      renderObjects.PushBack(node);
      static_cast<::ScriptBehaviour*>(node.GetData())->CallOnRenderObject();
    }
  }

  BehaviourList renderObjects;
};

TEST_F(ScriptBehaviourTest, TheRenderLoopCallsOnRenderObjectAfterStartWhileEnabled) {
  RecordingRenderHooks render;
  SetScriptRenderHooks(&render);
  ::ScriptBehaviour& behaviour = AddScript("Lifecycle");
  Heard();
  render.RenderObjects();
  EXPECT_EQ((Calls{"Lifecycle Start", "Lifecycle OnRenderObject"}), Heard());
  behaviour.SetEnabled(false);
  EXPECT_TRUE(render.renderObjects.IsEmpty());
  SetScriptRenderHooks(nullptr);
  behaviour.SetEnabled(true);
  EXPECT_TRUE(render.renderObjects.IsEmpty()) << "without a render module nothing is listed";
}

// Opaque handles the fakes give out for the neighbours' own records, which script behaviours only pass back.
template <class T>
T* OpaqueHandle(uint8_t& storage) {
  return reinterpret_cast<T*>(&storage);
}

// The immediate-mode GUI's side: its list of OnGUI behaviours, the per-behaviour state and the pass around
// each call, recorded among the script's calls.
class RecordingGUIHooks : public ScriptGUIHooks {
 public:
  void AddGUIScript(BehaviourListNode& node) override { scripts.PushBack(node); }
  ObjectGUIState* CreateObjectGUIState() override {
    HeardMessages().emplace_back("gui state created");
    return OpaqueHandle<ObjectGUIState>(m_State);
  }
  void DestroyObjectGUIState(ObjectGUIState* state) override {
    EXPECT_EQ(OpaqueHandle<ObjectGUIState>(m_State), state);
    HeardMessages().emplace_back("gui state destroyed");
  }
  void BeginOnGUI(ObjectGUIState& /*state*/) override { HeardMessages().emplace_back("gui begin"); }
  void EndOnGUI() override { HeardMessages().emplace_back("gui end"); }
  void EndOnGUIThroughException() override { HeardMessages().emplace_back("gui end through exception"); }
  bool IsCurrentEventUsed() override { return eventUsed; }

  // One GUI event as the GUI manager sends it; whether a script used it.
  bool SendEvent() {
    bool used = false;
    BehaviourList pass;
    pass.Splice(scripts);
    while (!pass.IsEmpty()) {
      BehaviourListNode& node = pass.Front();
      scripts.PushBack(node);
      used |= static_cast<::ScriptBehaviour*>(node.GetData())->DoGUI(0, 0);
    }
    return used;
  }

  BehaviourList scripts;
  bool eventUsed = true;

 private:
  uint8_t m_State = 0;
};

class ScopedGUIHooks : public RecordingGUIHooks {
 public:
  ScopedGUIHooks() { SetScriptGUIHooks(this); }
  ~ScopedGUIHooks() override { SetScriptGUIHooks(nullptr); }
  ScopedGUIHooks(const ScopedGUIHooks&) = delete;
  ScopedGUIHooks& operator=(const ScopedGUIHooks&) = delete;
};

TEST_F(ScriptBehaviourTest, EachGUIEventRunsOnGUIInsideTheGUIPassAfterStart) {
  ScopedGUIHooks gui;
  ::ScriptBehaviour& behaviour = AddScript("Hooked");
  Heard();
  EXPECT_TRUE(gui.SendEvent());
  EXPECT_EQ((Calls{"Hooked Start", "gui state created", "gui begin", "GUIUtility BeginGUI", "Hooked OnGUI",
                   "GUIUtility EndGUI", "gui end"}),
            Heard());
  gui.eventUsed = false;
  EXPECT_FALSE(gui.SendEvent());
  EXPECT_EQ((Calls{"gui begin", "GUIUtility BeginGUI", "Hooked OnGUI", "GUIUtility EndGUI", "gui end"}),
            Heard())
      << "one state per behaviour";

  LogCapture log;
  zemra::As<Hooked>(behaviour.GetInstance())->failGUI = true;
  EXPECT_FALSE(gui.SendEvent());
  EXPECT_EQ((Calls{"gui begin", "GUIUtility BeginGUI", "Hooked OnGUI", "GUIUtility EndGUIFromException",
                   "gui end through exception"}),
            Heard());
  EXPECT_TRUE(log.Contains("GUI failed"));

  behaviour.SetEnabled(false);
  EXPECT_TRUE(gui.scripts.IsEmpty());
  Heard();
  DestroyObjectImmediate(gameObject);
  EXPECT_EQ("gui state destroyed", Heard().back());
}

// A camera's image effects: the behaviour registers its OnRenderImage while enabled on the camera's object.
class RecordingImageFilterHooks : public ScriptRenderHooks {
 public:
  void AddOnRenderObject(BehaviourListNode& /*node*/) override {}
  void AddImageFilter(Orvex::Component& camera, const ImageFilter& filter) override {
    EXPECT_EQ(ClassID::Camera, camera.GetClassID());
    EXPECT_FALSE(filter.transformsToLDR);
    EXPECT_FALSE(filter.opaque);
    filters.push_back(filter);
    HeardMessages().emplace_back("filter added");
  }
  void RemoveImageFilter(Orvex::Component& /*camera*/, ::Object* object,
                         ImageFilterCallback callback) override {
    std::erase_if(filters,
                  [&](const ImageFilter& f) { return f.object == object && f.callback == callback; });
    HeardMessages().emplace_back("filter removed");
  }
  // What the camera does after rendering.
  void RenderImageEffects() {
    for (const ImageFilter& filter : filters)
      filter.callback(filter.object, nullptr, nullptr);
  }

  std::vector<ImageFilter> filters;
};

TEST_F(ScriptBehaviourTest, ACameraRunsOnRenderImageWhileTheBehaviourIsEnabled) {
  RecordingImageFilterHooks render;
  SetScriptRenderHooks(&render);
  AddRecordingComponent(*gameObject, ClassID::Camera, "camera");
  ::ScriptBehaviour& behaviour = AddScript("Hooked");
  EXPECT_EQ((Calls{"Hooked Awake", "Hooked OnEnable", "filter added"}), Heard());
  render.RenderImageEffects();
  EXPECT_EQ((Calls{"Hooked Start", "Hooked OnRenderImage"}), Heard());
  behaviour.SetEnabled(false);
  EXPECT_EQ((Calls{"filter removed", "Hooked OnDisable"}), Heard());
  EXPECT_TRUE(render.filters.empty());
  behaviour.SetEnabled(true);
  EXPECT_EQ((Calls{"Hooked OnEnable", "filter added"}), Heard());
  SetScriptRenderHooks(nullptr);
  DestroyObjectImmediate(gameObject);
}

// The audio module's side: one filter per behaviour with OnAudioFilterRead, bypassed while it is disabled.
class RecordingAudioHooks : public ScriptAudioHooks {
 public:
  class Filter : public AudioCustomFilter {
   public:
    ~Filter() override { HeardMessages().emplace_back("audio filter deleted"); }
  };

  AudioCustomFilter* CreateAudioCustomFilter(::ScriptBehaviour& /*behaviour*/) override {
    HeardMessages().emplace_back("audio filter created");
    return new Filter;
  }
  AudioDSP* GetOrCreateDSP(AudioCustomFilter& /*filter*/) override {
    m_HasDSP = true;
    return OpaqueHandle<AudioDSP>(m_DSP);
  }
  AudioDSP* GetDSP(AudioCustomFilter& /*filter*/) override {
    return m_HasDSP ? OpaqueHandle<AudioDSP>(m_DSP) : nullptr;
  }
  void SetBypass(AudioDSP& /*dsp*/, bool bypass) override {
    HeardMessages().emplace_back(bypass ? "audio bypassed" : "audio running");
  }

 private:
  uint8_t m_DSP = 0;
  bool m_HasDSP = false;
};

TEST_F(ScriptBehaviourTest, TheAudioFilterIsMadeOnEnableAndBypassedWhileDisabled) {
  RecordingAudioHooks audio;
  SetScriptAudioHooks(&audio);
  AddScript("Lifecycle");
  EXPECT_EQ((Calls{"Lifecycle Awake", "Lifecycle OnEnable"}), Heard()) << "no OnAudioFilterRead, no filter";

  ::ScriptBehaviour& behaviour = AddScript("Hooked");
  EXPECT_EQ((Calls{"Hooked Awake", "Hooked OnEnable", "audio filter created", "audio running"}), Heard());
  EXPECT_NE(nullptr, behaviour.GetAudioFilterDSP());
  behaviour.SetEnabled(false);
  EXPECT_EQ((Calls{"Hooked OnDisable", "audio bypassed"}), Heard());
  behaviour.SetEnabled(true);
  EXPECT_EQ((Calls{"Hooked OnEnable", "audio running"}), Heard()) << "the same filter again";
  DestroyObjectImmediate(gameObject);
  EXPECT_EQ(1, std::count(HeardMessages().begin(), HeardMessages().end(), "audio filter deleted"));
  SetScriptAudioHooks(nullptr);
}

// The physics module turns a native collision into the managed Collision the message carries.
class RecordingPhysicsHooks : public ScriptPhysicsHooks {
 public:
  zemra::Object* ConvertCollision(const MessageData& data) override {
    EXPECT_EQ(kCollisionParameter, data.type);
    HeardMessages().emplace_back("collision converted");
    return collision.Get();
  }
  zemra::Object* ConvertCollision2D(const MessageData& /*data*/) override {
    ADD_FAILURE();
    return nullptr;
  }

  zemra::Ref<Collision> collision = zemra::MakeRef<Collision>();
};

TEST_F(ScriptBehaviourTest, CollisionMessagesCarryTheConvertedCollision) {
  AddScript("Hooked");
  Heard();
  int nativeCollision = 0;
  MessageData data = MessageData::With(&nativeCollision, kCollisionParameter);
  gameObject->SendMessageAny(kCollisionEnter, data);
  EXPECT_EQ(Calls{"Hooked OnCollisionEnter without one"}, Heard()) << "no physics module";
  RecordingPhysicsHooks physics;
  SetScriptPhysicsHooks(&physics);
  gameObject->SendMessageAny(kCollisionEnter, data);
  SetScriptPhysicsHooks(nullptr);
  EXPECT_EQ((Calls{"collision converted", "Hooked OnCollisionEnter with a collision"}), Heard());
}

// The behaviour's own fields follow Behaviour's: m_Script, then m_Name. Reading binds the script read, and
// reading the same script again keeps the instance.
TEST_F(ScriptBehaviourTest, TheBehaviourTransfersItsScriptAndName) {
  ::ScriptBehaviour& source = AddScript("Lifecycle");
  TypeTree tree;
  GenerateTypeTree(source, tree, 0);
  EXPECT_EQ("Base", tree.m_Name);
  EXPECT_EQ("ScriptBehaviour", tree.m_Type);
  std::vector<std::string> fields;
  for (const TypeTree& child : tree.m_Children)
    fields.push_back(std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str());
  EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",
                                      "m_Script:PPtr<ScriptAsset>", "m_Name:string"}),
            fields);

  auto* read = static_cast<::ScriptBehaviour*>(
      ::Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
  const std::vector<uint8_t> bytes = WriteObjectBytes(source);
  ReadObjectBytes(*read, bytes);
  EXPECT_EQ(source.GetScript(), read->GetScript());
  ASSERT_NE(nullptr, read->GetInstance());
  EXPECT_EQ(FindGameClass("Lifecycle"), read->GetScriptClass());
  const zemra::Object* instance = read->GetInstance();
  ReadObjectBytes(*read, bytes);
  EXPECT_EQ(instance, read->GetInstance()) << "the same script rebuilds nothing";
  DestroyObjectImmediate(read);
}

// A scripted asset made from code is a behaviour without a game object, bound, awake and enabled.
TEST_F(ScriptBehaviourTest, ScriptableObjectsAreMadeByClassOrByTheirScriptsName) {
  ScriptFor("Config");
  ScriptFor("Lifecycle");
  Heard();
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name" : "by class");
    const zemra::Ref<zemra::Object> instance =
        byName ? CreateScriptableObjectWithName("Config") : CreateScriptableObject(FindGameClass("Config"));
    auto* native = Scripting::ScriptingWrapperToObject<::ScriptBehaviour>(instance.Get());
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(nullptr, native->GetGameObject());
    EXPECT_EQ(kScriptTypeScriptableObject, native->GetScriptType());
    EXPECT_EQ((Calls{"Config Awake", "Config OnEnable"}), Heard());
    DestroyObjectImmediate(native);
  }

  struct Refusal {
    const char* name;
    const char* error;
  };
  for (const Refusal& refusal : {
           Refusal{"Nobody",
                   "Instance of Nobody couldn't be created because there is no script with that name."},
           Refusal{"Lifecycle",
                   "Instance of Lifecycle couldn't be created. The the script class needs to derive from "
                   "ScriptableObject."},
       }) {
    LogCapture log;
    EXPECT_EQ(nullptr, CreateScriptableObjectWithName(refusal.name));
    EXPECT_TRUE(log.Contains(refusal.error)) << log.Text();
  }
  EXPECT_EQ(nullptr, CreateScriptableObject(nullptr));
}

TEST_F(ScriptBehaviourTest, AScriptableObjectMadeWithNewIsWarnedAboutAndGetsItsEngineObject) {
  const auto instance = zemra::MakeRef<Config>();
  {
    LogCapture log;
    CreateNativeForScriptableObject(instance.Get());
    EXPECT_TRUE(
        log.Contains("Config must be instantiated using the ScriptableObject.CreateInstance method instead "
                     "of new Config."))
        << log.Text();
  }
  auto* native = Scripting::ScriptingWrapperToObject<::ScriptBehaviour>(instance.Get());
  ASSERT_NE(nullptr, native);
  EXPECT_EQ(instance.Get(), native->GetInstance()) << "the object made with new is the instance";
  EXPECT_EQ((Calls{"Config Awake", "Config OnEnable"}), Heard());

  LogCapture log;
  CreateNativeForScriptableObject(instance.Get());
  EXPECT_TRUE(log.Empty()) << "an instance with its engine object is left alone";
  DestroyObjectImmediate(native);
}

// Animation curves reach a script behaviour only through its enabled state, by the binding the class
// registered at start-up.
TEST_F(ScriptBehaviourTest, AnimationCurvesDriveOnlyTheEnabledState) {
  const int index = ScriptBehaviourPropertyBinding::kCustomBindingIndex;
  const IAnimationBinding* binding = GetAnimationBindingCache().GetBinding(index);
  ASSERT_NE(nullptr, binding);
  EXPECT_EQ(ClassID::ScriptBehaviour, GetAnimationBindingCache().GetBindingClassID(index));
  GenericBinding record;
  EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false, record));
  EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true, record)) << "not as a reference curve";
  EXPECT_FALSE(binding->GenerateBinding("m_Enable", false, record));
  EXPECT_FALSE(binding->GenerateBinding("speed", false, record)) << "script fields are not bound here";
  EXPECT_EQ(100001, binding->GetBoundValueClassID(record));

  ::ScriptBehaviour& behaviour = AddScript("Lifecycle");
  Heard();
  const BoundCurve bound{&behaviour};
  struct Sample {
    float value;
    bool enabled;
    Calls heard;
  };
  for (const Sample& sample : {Sample{0.0005f, false, {"Lifecycle OnDisable"}}, Sample{0.001f, false, {}},
                               Sample{-0.002f, true, {"Lifecycle OnEnable"}}, Sample{0.002f, true, {}}}) {
    SCOPED_TRACE(sample.value);
    binding->SetFloatValue(bound, sample.value);
    EXPECT_EQ(sample.enabled, behaviour.GetEnabled());
    EXPECT_EQ(sample.enabled ? 1.0f : 0.0f, binding->GetFloatValue(bound));
    EXPECT_EQ(sample.heard, Heard()) << "the same state again changes nothing";
  }
}

TEST(AnimationBindingCacheTable, AnIndexOutsideTheTableOrHeldByAnotherBindingIsRefused) {
  AnimationBindingCache cache;
  ScriptBehaviourPropertyBinding first;
  ScriptBehaviourPropertyBinding second;
  LogCapture log;
  EXPECT_FALSE(cache.RegisterBinding(ClassID::ScriptBehaviour, -1, &first));
  EXPECT_FALSE(
      cache.RegisterBinding(ClassID::ScriptBehaviour, AnimationBindingCache::kCustomBindingCount, &first));
  EXPECT_TRUE(log.Contains("Animation binding index 32 is out of range."));
  EXPECT_FALSE(cache.RegisterBinding(ClassID::ScriptBehaviour, 20, nullptr));

  EXPECT_TRUE(cache.RegisterBinding(ClassID::ScriptBehaviour, 20, &first));
  EXPECT_TRUE(cache.RegisterBinding(ClassID::ScriptBehaviour, 20, &first)) << "again: nothing changes";
  EXPECT_FALSE(cache.RegisterBinding(ClassID::ScriptBehaviour, 20, &second));
  EXPECT_TRUE(log.Contains("Animation binding index 20 is already registered."));
  cache.UnregisterBinding(20, &second);
  EXPECT_EQ(&first, cache.GetBinding(20)) << "only its own binding leaves";
  cache.UnregisterBinding(20, &first);
  EXPECT_EQ(nullptr, cache.GetBinding(20));
  EXPECT_EQ(0, cache.GetBindingClassID(20));
}

// --- Delayed invokes

class ScriptInvokeTest : public ScriptBehaviourTest {
 protected:
  void SetUp() override {
    ScriptBehaviourTest::SetUp();
    behaviour = &AddScript("Lifecycle");
    RunFrame();
    Heard();
  }
  // How often the behaviour's script ran the method in the frames since the last call.
  long Ran(const char* method) {
    const Calls heard = Heard();
    return std::count(heard.begin(), heard.end(), std::string("Lifecycle ") + method);
  }
  static zemra::Ref<zemra::String> Name(const char* name) { return zemra::String::FromUtf8(name); }

  ::ScriptBehaviour* behaviour = nullptr;
};

TEST_F(ScriptInvokeTest, AZeroDelayRunsAtTheNextPassAndARepeatUntilCancelled) {
  behaviour->InvokeDelayed(Name("Ping").Get(), 0.0f, 0.0f);
  EXPECT_EQ(0, Ran("Ping")) << "not synchronously";
  RunFrame();
  EXPECT_EQ(1, Ran("Ping"));
  RunFrame();
  EXPECT_EQ(0, Ran("Ping")) << "once";

  behaviour->InvokeDelayed(Name("Ping").Get(), 0.0f, 0.01f);
  for (int i = 0; i < 3; ++i) {
    RunFrame();
    EXPECT_GE(Ran("Ping"), 1) << "frame " << i;
  }
  behaviour->CancelInvoke(Name("Ping").Get());
  RunFrame();
  EXPECT_EQ(0, Ran("Ping"));
}

TEST_F(ScriptInvokeTest, CancelRemovesEveryInvokeOfExactlyThatName) {
  for (int i = 0; i < 2; ++i)
    behaviour->InvokeDelayed(Name("Ping").Get(), 0.0f, 0.0f);
  behaviour->CancelInvoke(Name("PING").Get());
  RunFrame();
  EXPECT_EQ(2, Ran("Ping")) << "letter case counts";

  for (int i = 0; i < 2; ++i)
    behaviour->InvokeDelayed(Name("Ping").Get(), 0.0f, 0.0f);
  behaviour->CancelInvoke(Name("Ping").Get());
  RunFrame();
  EXPECT_EQ(0, Ran("Ping"));
}

// A refused rate schedules nothing and leaks no name copy (the sanitizer run checks the latter).
TEST_F(ScriptInvokeTest, RepeatRatesNotAboveTheMinimumRaise) {
  struct Case {
    float rate;
    bool raises;
  };
  for (const Case& c :
       {Case{0.00001f, true}, Case{-1.0f, true}, Case{0.0f, false}, Case{0.0000101f, false}}) {
    SCOPED_TRACE(c.rate);
    if (c.raises) {
      EXPECT_ANY_THROW(behaviour->InvokeDelayed(Name("Ping").Get(), 0.0f, c.rate));
    } else {
      behaviour->InvokeDelayed(Name("Ping").Get(), 0.0f, c.rate);
      behaviour->CancelInvoke(Name("Ping").Get());
    }
  }
  RunFrame();
  EXPECT_EQ(0, Ran("Ping"));
}

TEST_F(ScriptInvokeTest, AMethodWithParametersIsQuietlyNotCalled) {
  LogCapture log;
  behaviour->InvokeDelayed(Name("Tag").Get(), 0.0f, 0.0f);
  RunFrame();
  EXPECT_EQ(0, Ran("Tag"));
  EXPECT_TRUE(log.Empty()) << log.Text();
}

// Coroutines of one Waiter script, started from outside the frame as a script call between frames would.
class CoroutineTest : public ScriptBehaviourTest {
 protected:
  void SetUp() override {
    ScriptBehaviourTest::SetUp();
    behaviour = &AddScript("Waiter");
    RunFrame();
    Heard();
  }
  ::Coroutine* Start(const char* method, zemra::Object* argument = nullptr) {
    return behaviour->StartCoroutine(method, argument);
  }
  // What the script heard, without the per-frame messages.
  Calls Steps() {
    Calls steps = Heard();
    std::erase_if(steps, [](const std::string& call) {
      return call == "Waiter FixedUpdate" || call == "Waiter Update" || call == "Waiter LateUpdate";
    });
    return steps;
  }
  Waiter& Script() { return *zemra::As<Waiter>(behaviour->GetInstance()); }

  ::ScriptBehaviour* behaviour = nullptr;
};

TEST_F(CoroutineTest, YieldNullResumesInEachNextFrameAfterUpdate) {
  ASSERT_NE(nullptr, Start("Frames", zemra::Box<int32_t>(2).Get()));
  EXPECT_EQ(Calls{"Waiter Frames 0"}, Heard()) << "the first step runs at once";
  RunFrame();
  EXPECT_EQ((Calls{"Waiter FixedUpdate", "Waiter Update", "Waiter Frames 1", "Waiter LateUpdate"}), Heard());
  RunFrame();
  EXPECT_EQ(Calls{"Waiter Frames done"}, Steps());
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, EachWaitResumesInItsPhase) {
  Start("Fixed");
  RunFrame();
  EXPECT_EQ((Calls{"Waiter FixedUpdate", "Waiter Fixed done", "Waiter Update", "Waiter LateUpdate"}),
            Heard());

  Start("EndOfFrame");
  RunFrame(false);
  EXPECT_EQ(Calls{}, Steps()) << "a frame that is not rendered has no end";
  RunFrame();
  EXPECT_EQ("Waiter EndOfFrame done", Heard().back());

  Start("Seconds", zemra::Box<float>(0.0f).Get());
  RunFrame();
  EXPECT_EQ(Calls{"Waiter Seconds done"}, Steps()) << "no wait acts as a null yield";
}

TEST_F(CoroutineTest, WaitForSecondsResumesOnceTheGameTimeHasAdvanced) {
  Start("Seconds", zemra::Box<float>(0.05f).Get());  // frames advance the clock by 0.02 s
  RunFrame();
  RunFrame();
  EXPECT_EQ(Calls{}, Steps());
  RunFrame();
  EXPECT_EQ(Calls{"Waiter Seconds done"}, Steps());
}

TEST_F(CoroutineTest, ACoroutineWithoutYieldsOrThatThrowsEndsAndFreesItsRecord) {
  EXPECT_EQ(nullptr, Start("Nothing"));
  EXPECT_EQ(Calls{"Waiter Nothing"}, Heard());
  ASSERT_NE(nullptr, Start("Throwing"));
  LogCapture log;
  RunFrame();
  EXPECT_TRUE(log.Contains("step failed"));
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, AWaiterResumesInTheStepThatEndsTheAwaitedAndASecondWaiterEnds) {
  ::Coroutine* awaited = Start("Frames", zemra::Box<int32_t>(1).Get());
  const zemra::Ref<zemra::Object> handle = ::ScriptBehaviour::CreateManagedCoroutine(awaited);
  Script().awaited = handle;
  EXPECT_NE(nullptr, Start("Await"));
  LogCapture log;
  EXPECT_EQ(nullptr, Start("Await"));
  EXPECT_TRUE(
      log.Contains("Another coroutine is already waiting for this coroutine!\n"
                   "Currently only one coroutine can wait for another coroutine!"));
  Heard();
  RunFrame();
  EXPECT_EQ((Calls{"Waiter Frames done", "Waiter Await done"}), Steps());

  // The finished record stays for its handle, which can still be yielded and stopped.
  EXPECT_TRUE(awaited->IsFinished());
  EXPECT_EQ(nullptr, Start("Await"));
  EXPECT_EQ(Calls{"Waiter Await done"}, Heard());
  behaviour->StopCoroutineByHandle(awaited);
}

TEST_F(CoroutineTest, StoppingTheAwaitedReleasesItsWaiterWithoutResumingIt) {
  ::Coroutine* awaited = Start("Frames", zemra::Box<int32_t>(1).Get());
  const zemra::Ref<zemra::Object> handle = ::ScriptBehaviour::CreateManagedCoroutine(awaited);
  Script().awaited = handle;
  Start("Await");
  behaviour->StopCoroutineByHandle(awaited);
  EXPECT_TRUE(awaited->IsFinished());
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty()) << "the waiter is released too";
  Heard();
  RunFrame();
  EXPECT_EQ(Calls{}, Steps());
}

TEST_F(CoroutineTest, AHandleOfARunningCoroutineLetsGoAtItsLastRelease) {
  ::Coroutine* coroutine = Start("Frames", zemra::Box<int32_t>(1).Get());
  ::ScriptBehaviour::CreateManagedCoroutine(coroutine);  // finalized at once, while running
  RunFrame();
  EXPECT_EQ((Calls{"Waiter Frames 0", "Waiter Frames done"}), Steps());
}

// Two coroutines of one name waiting on delayed calls, and one from an enumerator.
TEST_F(CoroutineTest, StoppingByNameEnumeratorOrAllEndsTheMatchingCoroutines) {
  struct Case {
    const char* label;
    void (*stop)(::ScriptBehaviour& behaviour, zemra::Object* enumerator);
    Calls steps;  // of the next frame
  };
  const Case cases[] = {
      {"by name",
       [](::ScriptBehaviour& b, zemra::Object*) { b.StopCoroutineByName("Frames"); },
       {"Waiter Seconds done"}},
      {"by enumerator",
       [](::ScriptBehaviour& b, zemra::Object* e) { b.StopCoroutineByEnumerator(e); },
       {"Waiter Frames 1", "Waiter Frames 1"}},
      {"all", [](::ScriptBehaviour& b, zemra::Object*) { b.StopAllCoroutines(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Start("Frames", zemra::Box<int32_t>(2).Get());
    Start("Frames", zemra::Box<int32_t>(2).Get());
    zemra::Ref<zemra::Object> enumerator(Script().Seconds(0.0f).GetObject());
    const zemra::Ref<zemra::Object> handle = behaviour->StartCoroutineFromEnumerator(enumerator.Get());
    Heard();
    c.stop(*behaviour, enumerator.Get());
    RunFrame();
    EXPECT_EQ(c.steps, Steps());
    behaviour->StopAllCoroutines();
    EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
  }
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectEndsCoroutinesAndDisablingDoesNot) {
  Start("Frames", zemra::Box<int32_t>(1).Get());
  behaviour->SetEnabled(false);
  RunFrame();
  EXPECT_EQ((Calls{"Waiter Frames 0", "Waiter OnDisable", "Waiter Frames done"}), Steps());

  behaviour->SetEnabled(true);
  Start("Frames", zemra::Box<int32_t>(1).Get());
  gameObject->SetActive(false);
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
  Heard();
  RunFrame();
  EXPECT_EQ(Calls{}, Steps());
}

TEST_F(CoroutineTest, StartingIsRefusedOnAnInactiveObjectOrForAMissingMethod) {
  LogCapture log;
  EXPECT_EQ(nullptr, Start("Missing"));
  EXPECT_TRUE(log.Contains("Coroutine 'Missing' couldn't be started!"));
  gameObject->SetActive(false);
  EXPECT_EQ(nullptr, Start("Frames", zemra::Box<int32_t>(1).Get()));
  EXPECT_TRUE(
      log.Contains("Coroutine 'Frames' couldn't be started because the the game object 'Scripted' is "
                   "inactive!"));
  EXPECT_EQ(nullptr, behaviour->StartCoroutineFromEnumerator(nullptr));
  EXPECT_TRUE(
      log.Contains("Coroutine couldn't be started because the the game object 'Scripted' is inactive!"));
}

// A destroyed behaviour takes its waiting coroutines along; LeakSanitizer sees every record freed.
TEST_F(CoroutineTest, DestroyingTheBehaviourEndsItsCoroutines) {
  Start("Frames", zemra::Box<int32_t>(3).Get());
  Start("Seconds", zemra::Box<float>(5.0f).Get());
  DestroyObjectImmediate(behaviour);
  RunFrame();
  EXPECT_EQ((Calls{"Waiter Frames 0", "Waiter OnDisable", "Waiter OnDestroy"}), Heard());
}

// An operation the test completes; the count of live ones shows every reference was given back.
class TestOperation final : public ::AsyncOperation {
 public:
  TestOperation() { ++live; }
  ~TestOperation() override { --live; }
  bool IsDone() override { return done; }
  float GetProgress() override { return done ? 1.0f : 0.0f; }
  // As the preload manager delivers a finished operation.
  void Complete() {
    done = true;
    InvokeCompletionCallback();
  }

  bool done = false;
  static inline int live = 0;
};

// Coroutines of the Waiter yielding an operation through its managed wrapper, which holds one reference.
class OperationWaitTest : public CoroutineTest {
 protected:
  void SetUp() override {
    CoroutineTest::SetUp();
    operation = new TestOperation;
    wrapper = zemra::MakeRef<ManagedAsyncOperation>();
    wrapper->m_Ptr = reinterpret_cast<intptr_t>(operation);
    Script().awaited = wrapper;
  }
  void TearDown() override {
    behaviour->StopAllCoroutines();
    operation->Release();
    EXPECT_EQ(0, TestOperation::live);
    CoroutineTest::TearDown();
  }

  TestOperation* operation = nullptr;
  zemra::Ref<ManagedAsyncOperation> wrapper;
};

TEST_F(OperationWaitTest, TheCompletionResumesTheWaiterAtOnceAndGivesTheOperationBack) {
  ASSERT_NE(nullptr, Start("Await"));
  EXPECT_TRUE(operation->HasCompletionCallback());
  EXPECT_EQ(2, operation->GetRefCount()) << "the waiting coroutine keeps the operation";
  RunFrame();
  RunFrame();
  EXPECT_EQ(Calls{}, Steps());
  operation->Complete();
  EXPECT_EQ(Calls{"Waiter Await done"}, Heard());
  EXPECT_EQ(1, operation->GetRefCount());
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
}

TEST_F(OperationWaitTest, ADoneOrAlreadyYieldedOperationResumesNextFrameAfterUpdate) {
  ASSERT_NE(nullptr, Start("Await"));
  LogCapture log;
  ASSERT_NE(nullptr, Start("Await"));
  EXPECT_TRUE(
      log.Contains("This asynchronous operation is already being yielded from another coroutine. An "
                   "asynchronous operation can only be yielded once."));
  RunFrame();
  EXPECT_EQ((Calls{"Waiter FixedUpdate", "Waiter Update", "Waiter Await done", "Waiter LateUpdate"}), Heard())
      << "the second waiter resumes as after a null yield";
  operation->Complete();
  EXPECT_EQ(Calls{"Waiter Await done"}, Heard()) << "the first still waits for the completion";

  ASSERT_NE(nullptr, Start("Await"));
  EXPECT_FALSE(operation->HasCompletionCallback()) << "done: nothing to register";
  EXPECT_EQ(Calls{}, Steps());
  RunFrame();
  EXPECT_EQ(Calls{"Waiter Await done"}, Steps());
}

// However the waiter ends, the operation forgets it and gets its reference back; a later completion resumes
// nothing.
TEST_F(OperationWaitTest, AWaiterStoppedOrDestroyedLetsGoOfTheOperation) {
  struct Case {
    const char* label;
    void (*stop)(::ScriptBehaviour& behaviour, ::Coroutine* coroutine);
  };
  const Case cases[] = {
      {"by handle", [](::ScriptBehaviour& b, ::Coroutine* c) { b.StopCoroutineByHandle(c); }},
      {"by name", [](::ScriptBehaviour& b, ::Coroutine*) { b.StopCoroutineByName("Await"); }},
      {"all", [](::ScriptBehaviour& b, ::Coroutine*) { b.StopAllCoroutines(); }},
      {"destroyed", [](::ScriptBehaviour& b, ::Coroutine*) { DestroyObjectImmediate(&b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ::Coroutine* coroutine = Start("Await");
    ASSERT_NE(nullptr, coroutine);
    c.stop(*behaviour, coroutine);
    Heard();
    EXPECT_FALSE(operation->HasCompletionCallback());
    EXPECT_EQ(1, operation->GetRefCount());
    operation->InvokeCompletionCallback();
    RunFrame();
    EXPECT_EQ(Calls{}, Steps());
  }
  behaviour = &AddScript("Waiter");  // for the fixture's tear-down
}

TEST_F(OperationWaitTest, AWrapperWithoutAnOperationActsAsANullYield) {
  wrapper->m_Ptr = 0;
  ASSERT_NE(nullptr, Start("Await"));
  RunFrame();
  EXPECT_EQ(Calls{"Waiter Await done"}, Steps());
}

// At shutdown the delayed-call manager may go before the behaviours: destroying one whose coroutines wait for
// an operation and for each other (so none has a pending delayed call) stops them and cancels nothing.
TEST_F(CoroutineTest, ADestroyedBehaviourStopsWaitingCoroutinesWithoutADelayedCallManager) {
  auto* operation = new TestOperation;
  auto wrapper = zemra::MakeRef<ManagedAsyncOperation>();
  wrapper->m_Ptr = reinterpret_cast<intptr_t>(operation);
  Script().awaited = wrapper;
  ::Coroutine* first = Start("Await");
  ASSERT_NE(nullptr, first);
  const zemra::Ref<zemra::Object> handle = ::ScriptBehaviour::CreateManagedCoroutine(first);
  Script().awaited = handle;
  ASSERT_NE(nullptr, Start("Await")) << "waits for the first";
  delayedCalls.reset();
  ASSERT_EQ(nullptr, GetDelayedCallManagerIfExists());

  DestroyObjectImmediate(gameObject);
  EXPECT_FALSE(operation->HasCompletionCallback());
  EXPECT_EQ(1, operation->GetRefCount()) << "the stopped coroutine gave its reference back";
  Heard();
  operation->Complete();
  EXPECT_EQ(Calls{}, Heard());
  operation->Release();
  EXPECT_EQ(0, TestOperation::live);
}

// Coroutines of the Waiter yielding a real web request to a local server, through the web module's hooks.
class WebWaitTest : public CoroutineTest {
 protected:
  void SetUp() override {
    CoroutineTest::SetUp();
    InstallWWWScriptHooks();
  }
  void TearDown() override {
    behaviour->StopAllCoroutines();
    RunFrame();  // lets the polls of stopped coroutines find their requests done
    SetScriptWebHooks(nullptr);
    CoroutineTest::TearDown();
  }
  // A managed WWW over a request the wrapper owns one reference of, yielded by Await.
  ::WWW& Request(const std::string& url) {
    ::WWW* request = ::WWW::Create(url.c_str(), nullptr, 0, {}, false, 0, 0);
    auto wrapper = zemra::MakeRef<ManagedWWW>();
    wrapper->m_Ptr = reinterpret_cast<intptr_t>(request);
    requests.emplace_back(request, &ReleaseRequest);
    Script().awaited = wrapper;
    return *request;
  }
  static void ReleaseRequest(::WWW* request) { request->Release(); }

  LocalHttpServer server{[](const LocalHttpServer::Request&) {
    LocalHttpServer::Response response;
    response.body = "payload";
    return response;
  }};
  std::vector<std::unique_ptr<::WWW, void (*)(::WWW*)>> requests;
};

TEST_F(WebWaitTest, AYieldedRequestResumesTheCoroutineInTheFirstFrameThatFindsItDone) {
  ASSERT_TRUE(server.IsRunning());
  ::WWW& request = Request(server.Url("/data"));
  ASSERT_NE(nullptr, Start("Await"));
  request.BlockUntilDone();
  EXPECT_EQ(Calls{}, Steps()) << "never within the frame it was yielded in";
  RunFrame();
  EXPECT_EQ(Calls{"Waiter Await done"}, Steps());
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
  EXPECT_EQ(1u, server.RequestCount());
}

TEST_F(WebWaitTest, OnlyStoppingAllCoroutinesCancelsTheRequestPoll) {
  ASSERT_TRUE(server.IsRunning());
  ::WWW& first = Request(server.Url("/first"));
  ::Coroutine* coroutine = Start("Await");
  behaviour->StopCoroutineByHandle(coroutine);
  first.BlockUntilDone();
  LogCapture log;
  RunFrame();
  EXPECT_TRUE(log.Contains("Coroutine continue failure")) << "the poll outlived the stopped coroutine";
  EXPECT_EQ(Calls{}, Steps());

  Request(server.Url("/second"));
  Start("Await");
  const size_t calls = static_cast<DelayedCallManager&>(*delayedCalls).GetCallCount();
  behaviour->StopAllCoroutines();
  EXPECT_EQ(calls - 1, static_cast<DelayedCallManager&>(*delayedCalls).GetCallCount());
  EXPECT_TRUE(behaviour->GetCoroutines().IsEmpty());
}

TEST_F(WebWaitTest, AWWWWithoutARequestEndsTheCoroutine) {
  Script().awaited = zemra::MakeRef<ManagedWWW>();
  EXPECT_EQ(nullptr, Start("Await"));
  RunFrame();
  EXPECT_EQ(Calls{}, Steps());
}

}  // namespace
}  // namespace bridgetest
