#include "Runtime/Scripting/ScriptBehaviour.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviourCalls.h"
#include "Runtime/Scripting/ScriptBehaviourHooks.h"
#include "Runtime/Scripting/ScriptBehaviourPropertyBinding.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

namespace {

// The start call's delayed-call phases: after a fixed step, after the update passes, at the start of the
// frame, whichever comes first; and a due time safely in the past.
constexpr int kDelayedStartMode = DelayedCallManager::kRunFixedFrameRate |
                                  DelayedCallManager::kRunDynamicFrameRate |
                                  DelayedCallManager::kRunStartupFrame;
constexpr float kDelayedStartTime = -10.0f;

// The awake mode bit set when the animation system wrote the behaviour's properties.
constexpr int kAwakeAnimationApplied = 16;

// The game object's message bits a script asks for by implementing these messages.
constexpr int kSupportsCollisionStay = 0x01;
constexpr int kSupportsCollisionEnterExit = 0x02;
constexpr int kSupportsWillRenderObject = 0x10;
constexpr int kSupportsAnimatorMove = 0x40;
constexpr int kSupportsAnimatorIK = 0x80;
constexpr int kSupportsCollision2D = 0x100;

// Invokes run in the phases of destruction by delay: after a fixed step and after the update passes.
constexpr int kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate;
constexpr float kMinimumRepeatRate = 0.00001f;

bool IsSameInvokeName(void* scheduledName, void* name) {
  return *static_cast<const std::string*>(scheduledName) == *static_cast<const std::string*>(name);
}

void DeleteInvokeName(void* name) {
  delete static_cast<std::string*>(name);
}

constexpr char kDestroyImmediateWhileDestroying[] =
    "DestroyImmediate should not be called on the same game object when destroying a ScriptBehaviour";

Orvex::Component* FindCamera(const Orvex::GameObject* gameObject) {
  return gameObject != nullptr ? gameObject->QueryComponentExactClassID(ClassID::Camera) : nullptr;
}

ScriptBehaviour& AsBehaviour(Object* object) {
  return *static_cast<ScriptBehaviour*>(object);
}

}  // namespace

ScriptBehaviour::ScriptBehaviour(MemLabel label, ObjectCreationMode /*mode*/) : Behaviour(label) {}

// The instance is disconnected under the registry lock, so another thread that
// binds wrappers never sees a half-released instance.
ScriptBehaviour::~ScriptBehaviour() {
  Object::LockObjectRegistry();
  StopAllCoroutines();
  ReleaseScriptInstance();
  Object::UnlockObjectRegistry();
  if (m_ObjectGUIState != nullptr) {
    if (ScriptGUIHooks* gui = GetScriptGUIHooks()) gui->DestroyObjectGUIState(m_ObjectGUIState);
  }
  delete m_AudioFilter;
}

void ScriptBehaviour::InitializeClass() {
  Orvex::GameObject::RegisterAllMessagesHandler(ClassID::ScriptBehaviour, &ScriptBehaviour::DeliverMessage,
                                                &ScriptBehaviour::CanHandleMessage);
  ScriptBehaviourPropertyBinding::Initialize();
}

// The modules that installed hooks shut down with the class; nothing may call into them afterwards.
void ScriptBehaviour::CleanupClass() {
  SetScriptRenderHooks(nullptr);
  SetScriptGUIHooks(nullptr);
  SetScriptAudioHooks(nullptr);
  SetScriptPhysicsHooks(nullptr);
  SetScriptWebHooks(nullptr);
  ScriptBehaviourPropertyBinding::Cleanup();
}

// The cache goes before the behaviour does; nothing may call into the script afterwards.
bool ScriptBehaviour::MainThreadCleanup() {
  for (BehaviourListNode* node :
       {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode, &m_GUINode, &m_RenderObjectNode})
    node->RemoveFromList();
  delete m_AudioFilter;
  m_AudioFilter = nullptr;
  m_Methods = nullptr;
  m_MethodCount = 0;
  ScriptAssetCache::Release(m_Cache);
  m_Cache = nullptr;
  Super::MainThreadCleanup();
  return true;
}

const zemra::ClassInfo* ScriptBehaviour::GetScriptClass() const {
  return m_Cache != nullptr ? m_Cache->GetClass() : nullptr;
}

bool ScriptBehaviour::IsInstanceAlive(zemra::Object* instance) {
  return Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

bool ScriptBehaviour::IsGameObjectActive() const {
  const Orvex::GameObject* gameObject = GetGameObject();
  return gameObject != nullptr && gameObject->IsActive();
}

bool ScriptBehaviour::IsScriptableObjectType() const {
  return GetScriptType() == kScriptTypeScriptableObject;
}

const char* ScriptBehaviour::GetName() const {
  return GetGameObject() != nullptr ? Super::GetName() : m_Name.c_str();
}

void ScriptBehaviour::SetName(const char* name) {
  if (GetGameObject() != nullptr)
    Super::SetName(name);
  else
    m_Name = name != nullptr ? name : "";
}

void ScriptBehaviour::SetDefaults() {
  if (GetInstance() != nullptr && !IsWorldPlaying()) CallMethodByName("Reset");
}

// --- Calls into the script ---------------------------------------------------------------------------------

bool ScriptBehaviour::CallMethod(const zemra::MethodInfo* method) {
  ScriptingInvocationNoArgs invocation(method);
  invocation.object = GetInstance();
  invocation.logContext = GetInstanceID();
  invocation.Invoke();
  return !invocation.exception;
}

void ScriptBehaviour::CallMethodReportingException(const zemra::MethodInfo* method, zemra::Object* instance) {
  ScriptingInvocationNoArgs invocation(method);
  invocation.object = instance;
  invocation.logContext = GetInstanceID();
  invocation.Invoke();
}

bool ScriptBehaviour::CallMethodByName(const char* name) {
  const zemra::Object* instance = GetInstance();
  if (instance == nullptr) return false;
  const zemra::MethodInfo* method = Scripting::FindMethodWithFilter(
      instance->GetClass(), name, -1,
      Scripting::kMethodFilterInstanceOnly | Scripting::kMethodFilterNoParameters);
  if (method == nullptr) return false;
  CallMethod(method);
  return true;
}

// --- Awake, OnEnable, Start
// ----------------------------------------------------------------------------------

void ScriptBehaviour::CallAwake() {
  m_DidAwake = true;
  const zemra::MethodInfo* awake = GetMethod(kScriptAwake);
  if (awake == nullptr) return;
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!CallMethod(awake) && IsInstanceAlive(instance.Get())) SetEnabled(false);
}

void ScriptBehaviour::EnsureStarted() {
  if (m_DidStart) return;
  m_DidStart = true;
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (const zemra::MethodInfo* main = GetMethod(kScriptMainOrCoroutine)) {
    ScriptBehaviourCalls::InvokeMethodOrCoroutine(*this, main, nullptr);
    if (!IsInstanceAlive(instance.Get())) return;
  }
  if (const zemra::MethodInfo* start = GetMethod(kScriptStartOrCoroutine))
    ScriptBehaviourCalls::InvokeMethodOrCoroutine(*this, start, nullptr);
}

void ScriptBehaviour::DelayedStart(Object* behaviour, void* /*userData*/) {
  AsBehaviour(behaviour).EnsureStarted();
}

void ScriptBehaviour::AddToManager() {
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!instance) return;
  if (HasMethod(kScriptStartOrCoroutine) || HasMethod(kScriptMainOrCoroutine)) {
    GetDelayedCallManager().CallDelayed(&DelayedStart, this, kDelayedStartTime, nullptr, 0.0f, nullptr,
                                        kDelayedStartMode);
  }
  AddToBehaviourManagers();
  if (!m_DidAwake) {
    CallAwake();
    if (!IsInstanceAlive(instance.Get()) || !GetEnabled()) return;
  }
  if (const zemra::MethodInfo* onEnable = GetMethod(kScriptOnEnable);
      onEnable != nullptr && IsGameObjectActive()) {
    CallMethodReportingException(onEnable, instance.Get());
    if (!IsInstanceAlive(instance.Get()) || !GetEnabled()) return;
  }
  AddRenderAndAudioHooks();
}

void ScriptBehaviour::AddToBehaviourManagers() {
  const ScriptAsset* script = m_Script;
  const int32_t order = script != nullptr ? script->GetExecutionOrder() : 0;
  if (HasMethod(kScriptUpdate)) GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
  if (HasMethod(kScriptFixedUpdate)) GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
  if (HasMethod(kScriptLateUpdate)) GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
  if (ScriptRenderHooks* render = GetScriptRenderHooks();
      render != nullptr && HasMethod(kScriptOnRenderObject))
    render->AddOnRenderObject(m_RenderObjectNode);
  if (ScriptGUIHooks* gui = GetScriptGUIHooks(); gui != nullptr && HasMethod(kScriptOnGUI))
    gui->AddGUIScript(m_GUINode);
}

void ScriptBehaviour::AddRenderAndAudioHooks() {
  const zemra::MethodInfo* onRenderImage = GetMethod(kScriptOnRenderImage);
  ScriptRenderHooks* render = GetScriptRenderHooks();
  Orvex::Component* camera = FindCamera(GetGameObject());
  if (onRenderImage != nullptr && render != nullptr && camera != nullptr) {
    const CommonScriptingClasses& common = Scripting::GetCommonScriptingClasses();
    render->AddImageFilter(*camera,
                           {this, &RenderImageFilterCallback,
                            Scripting::MethodHasAttribute(onRenderImage, common.imageEffectTransformsToLDR),
                            Scripting::MethodHasAttribute(onRenderImage, common.imageEffectOpaque)});
  }
  SetAudioFilterBypass(false);
}

void ScriptBehaviour::AwakeFromLoad(int awakeMode) {
  if (Orvex::GameObject* gameObject = GetGameObject()) gameObject->UpdateSupportedMessages();
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (instance) {
    if ((awakeMode & kAwakeAnimationApplied) != 0 && IsGameObjectActive()) {
      if (const zemra::MethodInfo* applied = GetMethod(kScriptOnDidApplyAnimationProperties)) {
        CallMethodReportingException(applied, instance.Get());
        if (!IsInstanceAlive(instance.Get())) return;
      }
    }
    // Enabled on an active game object, AddToManager below gives Awake and OnEnable. Otherwise Awake comes
    // here, and a scriptable object, which never joins the managers, gets its OnEnable here too.
    const bool scriptable = IsScriptableObjectType();
    if (!(GetEnabled() && IsGameObjectActive()) && !m_DidAwake && (IsGameObjectActive() || scriptable)) {
      CallAwake();
      if (!IsInstanceAlive(instance.Get())) return;
      if (const zemra::MethodInfo* onEnable = GetMethod(kScriptOnEnable); scriptable && onEnable != nullptr) {
        CallMethod(onEnable);
        if (!IsInstanceAlive(instance.Get())) return;
      }
    }
  }
  Super::AwakeFromLoad(awakeMode);
}

// --- Disabling, deactivation, destruction
// --------------------------------------------------------------------

void ScriptBehaviour::RemoveFromManager() {
  for (BehaviourListNode* node :
       {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode, &m_GUINode, &m_RenderObjectNode})
    node->RemoveFromList();
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!instance) return;
  ScriptRenderHooks* render = GetScriptRenderHooks();
  Orvex::Component* camera = FindCamera(GetGameObject());
  if (HasMethod(kScriptOnRenderImage) && render != nullptr && camera != nullptr)
    render->RemoveImageFilter(*camera, this, &RenderImageFilterCallback);
  if (m_DidAwake) {
    CallOnDisableAndInternal();
    if (!IsInstanceAlive(instance.Get())) return;
  }
  DelayedCallManager* delayedCalls = GetDelayedCallManagerIfExists();
  if (delayedCalls != nullptr && (HasMethod(kScriptStartOrCoroutine) || HasMethod(kScriptMainOrCoroutine)))
    delayedCalls->CancelCallDelayed(this, &DelayedStart, nullptr, nullptr);
  SetAudioFilterBypass(true);
}

// OnDisable, then OnDisableINTERNAL while the instance lives, each when the script has it.
void ScriptBehaviour::CallOnDisableAndInternal() {
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (const zemra::MethodInfo* onDisable = GetMethod(kScriptOnDisable)) {
    CallMethod(onDisable);
    if (!IsInstanceAlive(instance.Get())) return;
  }
  if (const zemra::MethodInfo* onDisableInternal = GetMethod(kScriptOnDisableInternal))
    CallMethod(onDisableInternal);
}

void ScriptBehaviour::WillDestroyComponent() {
  if (m_IsDestroying) {
    ORVEX_LOG_REPORT(kDestroyImmediateWhileDestroying, kModeError, GetInstanceID());
    return;
  }
  m_IsDestroying = true;
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!instance || !m_DidAwake) return;
  if (IsScriptableObjectType()) {
    CallOnDisableAndInternal();
    if (!IsInstanceAlive(instance.Get())) return;
  }
  if (const zemra::MethodInfo* onDestroy = GetMethod(kScriptOnDestroy)) CallMethod(onDestroy);
}

bool ScriptBehaviour::WillUnloadScriptableObject() {
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!instance || m_Script.Get() == nullptr) return true;
  if (IsScriptableObjectType()) CallOnDisableAndInternal();
  return IsInstanceAlive(instance.Get());
}

// --- Per-frame calls
// -----------------------------------------------------------------------------------------

void ScriptBehaviour::Update() {
  CallUpdateMethod(kScriptUpdate);
}

void ScriptBehaviour::FixedUpdate() {
  CallUpdateMethod(kScriptFixedUpdate);
}

void ScriptBehaviour::LateUpdate() {
  CallUpdateMethod(kScriptLateUpdate);
}

// The engine's hottest path into scripts. The instance is borrowed: the update pass ends in a safe point, so
// nothing this call releases dies before it returns; the method was checked when the cache was built.
void ScriptBehaviour::CallUpdateMethod(int index) {
  if (m_MethodCount == 0) return;
  zemra::Object* instance = GetInstance();
  if (!m_DidStart) {
    EnsureStarted();
    if (!IsInstanceAlive(instance)) return;
  }
  const zemra::MethodInfo* method = m_Methods[index];
  if (method == nullptr || !IsGameObjectActive()) return;
  const int instanceID = GetInstanceID();
  zemra::Ref<zemra::Exception> exception;
  if (!Scripting::InvokePreparedMethod(method, instance, &exception))
    LogScriptingException(exception.Get(), instanceID, "");
}

void ScriptBehaviour::CallOnRenderObject() {
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!instance) return;
  EnsureStarted();
  if (!IsInstanceAlive(instance.Get())) return;
  if (const zemra::MethodInfo* method = GetMethod(kScriptOnRenderObject);
      method != nullptr && IsGameObjectActive())
    CallMethodReportingException(method, instance.Get());
}

void ScriptBehaviour::RenderImageFilter(Object* source, Object* destination) {
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (!instance) return;
  EnsureStarted();
  const zemra::MethodInfo* method = GetMethod(kScriptOnRenderImage);
  if (!IsInstanceAlive(instance.Get()) || method == nullptr) return;
  ScriptingInvocation invocation(method);
  invocation.object = instance;
  invocation.logContext = GetInstanceID();
  invocation.Arguments().AddObject(Scripting::ScriptingWrapperFor(source));
  invocation.Arguments().AddObject(Scripting::ScriptingWrapperFor(destination));
  invocation.Invoke();
}

void ScriptBehaviour::RenderImageFilterCallback(Object* behaviour, Object* source, Object* destination) {
  AsBehaviour(behaviour).RenderImageFilter(source, destination);
}

bool ScriptBehaviour::DoGUI(int layoutMode, int secondMode) {
  const zemra::Ref<zemra::Object> instance(GetInstance());
  const zemra::MethodInfo* onGUI = GetMethod(kScriptOnGUI);
  ScriptGUIHooks* gui = GetScriptGUIHooks();
  if (!instance || onGUI == nullptr || gui == nullptr) return false;
  EnsureStarted();
  if (!IsInstanceAlive(instance.Get())) return false;
  if (m_ObjectGUIState == nullptr) m_ObjectGUIState = gui->CreateObjectGUIState();
  gui->BeginOnGUI(*m_ObjectGUIState);
  const int instanceID = GetInstanceID();
  const CommonScriptingClasses& common = Scripting::GetCommonScriptingClasses();
  ScriptingInvocation begin(common.guiUtilityBeginGUI);
  begin.Arguments().AddInt(secondMode);
  begin.Arguments().AddInt(instanceID);
  begin.Arguments().AddInt(layoutMode);
  begin.InvokeChecked();

  ScriptingInvocationNoArgs call(onGUI);
  call.object = instance;
  call.logException = false;
  zemra::Ref<zemra::Exception> thrown;
  call.Invoke(&thrown);
  if (!thrown) {
    ScriptingInvocation end(common.guiUtilityEndGUI);
    end.Arguments().AddInt(layoutMode);
    end.InvokeChecked();
    gui->EndOnGUI();
    return gui->IsCurrentEventUsed();
  }
  // The GUI's own exit exception ends the pass quietly; anything else is reported.
  ScriptingInvocation recover("OrvexEngine.dll", "OrvexEngine", "GUIUtility", "EndGUIFromException");
  recover.logException = false;
  recover.Arguments().AddObject(thrown.Get());
  const bool handled = recover.method != nullptr && recover.InvokeBool();
  gui->EndOnGUIThroughException();
  if (handled) return gui->IsCurrentEventUsed();
  LogScriptingException(thrown.Get(), instanceID, "");
  return false;
}

// --- Engine messages
// -----------------------------------------------------------------------------------------

int ScriptBehaviour::GetSupportedMessages() {
  if (GetInstance() == nullptr) return 0;
  const auto has = [this](const MessageIdentifier& message) {
    return message.messageID >= 0 && HasMethod(kScriptMessageMethods + message.messageID);
  };
  int mask = 0;
  if (has(kCollisionStay)) mask |= kSupportsCollisionStay;
  if (has(kCollisionEnter) || has(kCollisionExit)) mask |= kSupportsCollisionEnterExit;
  if (has(kWillRenderObject)) mask |= kSupportsWillRenderObject;
  if (has(kAnimatorMove)) mask |= kSupportsAnimatorMove;
  if (has(kAnimatorIK)) mask |= kSupportsAnimatorIK;
  if (has(kCollisionEnter2D) || has(kCollisionExit2D) || has(kCollisionStay2D)) mask |= kSupportsCollision2D;
  return mask;
}

bool ScriptBehaviour::CanHandleMessage(Object* receiver, int messageID, MessageData& /*data*/) {
  const ScriptBehaviour& behaviour = AsBehaviour(receiver);
  return behaviour.GetInstance() != nullptr && behaviour.HasMethod(kScriptMessageMethods + messageID);
}

void ScriptBehaviour::DeliverMessage(Object* receiver, int messageID, MessageData& data) {
  AsBehaviour(receiver).Deliver(messageID, data);
}

void ScriptBehaviour::Deliver(int messageID, MessageData& data) {
  const zemra::MethodInfo* method = GetMethod(kScriptMessageMethods + messageID);
  const zemra::Ref<zemra::Object> instance(GetInstance());
  if (method == nullptr || !instance) return;
  const int options = GetMessageHandler().MessageIDToMessageIdentifier(messageID).options;
  if (!GetEnabled() && (options & MessageIdentifier::kDontSendToDisabled) != 0) return;

  ScriptingInvocation invocation(method);
  invocation.object = instance;
  invocation.logContext = GetInstanceID();
  ScriptingArguments& arguments = invocation.Arguments();
  switch (data.type) {
    case kNoParameter:
      break;
    case kIntParameter:
      arguments.AddInt(data.Get<int32_t>());
      break;
    case kBoolParameter:
      arguments.AddBoolean(data.Get<int32_t>());
      break;
    case kFloatParameter:
      arguments.AddFloat(data.Get<float>());
      break;
    case kScriptObjectParameter: {
      auto* argument = data.Get<zemra::Object*>();
      const zemra::ClassInfo* expected =
          Scripting::TypeGetClassOrElementClass(Scripting::MethodGetParameterType(method, 0));
      if (argument != nullptr && expected != nullptr &&
          !Scripting::IsSubclassOf(argument->GetClass(), expected)) {
        ORVEX_LOG_REPORT(
            FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                         Scripting::MethodGetName(method), Scripting::ClassGetName(expected),
                         Scripting::ClassGetName(argument->GetClass())),
            kModeError, GetInstanceID());
        return;
      }
      arguments.AddObject(argument);
      break;
    }
    case kCollisionParameter:
    case kCollision2DParameter:
      arguments.AddObject(ConvertCollisionForScripting(data));
      break;
    default:
      arguments.AddObject(Scripting::ScriptingWrapperFor(data.Get<Object*>()));
      break;
  }
  invocation.AdjustArgumentCount();
  const zemra::Ref<zemra::Object> result = invocation.Invoke();
  if (!invocation.exception && result && IsInstanceAlive(instance.Get()))
    ScriptBehaviourCalls::HandleCoroutineReturnValue(*this, method, result.Get());
}

// Without the physics module there are no collisions to convert.
zemra::Object* ScriptBehaviour::ConvertCollisionForScripting(const MessageData& data) const {
  ScriptPhysicsHooks* physics = GetScriptPhysicsHooks();
  if (physics == nullptr) return nullptr;
  return data.type == kCollisionParameter ? physics->ConvertCollision(data)
                                          : physics->ConvertCollision2D(data);
}

// --- Audio filter
// --------------------------------------------------------------------------------------------

AudioDSP* ScriptBehaviour::GetOrCreateAudioFilterDSP() {
  ScriptAudioHooks* audio = GetScriptAudioHooks();
  if (audio == nullptr) return nullptr;
  if (m_AudioFilter == nullptr) {
    if (!HasMethod(kScriptOnAudioFilterRead) || !IsGameObjectActive()) return nullptr;
    m_AudioFilter = audio->CreateAudioCustomFilter(*this);
    if (m_AudioFilter == nullptr) return nullptr;
  }
  return audio->GetOrCreateDSP(*m_AudioFilter);
}

AudioDSP* ScriptBehaviour::GetAudioFilterDSP() const {
  ScriptAudioHooks* audio = GetScriptAudioHooks();
  return audio != nullptr && m_AudioFilter != nullptr ? audio->GetDSP(*m_AudioFilter) : nullptr;
}

void ScriptBehaviour::SetAudioFilterBypass(bool bypass) {
  ScriptAudioHooks* audio = GetScriptAudioHooks();
  if (audio == nullptr) return;
  if (AudioDSP* dsp = GetOrCreateAudioFilterDSP()) audio->SetBypass(*dsp, bypass);
}

// --- Delayed invokes
// -----------------------------------------------------------------------------------------

// The rate is checked before the name is copied: the raise unwinds straight into the calling script.
void ScriptBehaviour::InvokeDelayed(zemra::String* methodName, float time, float repeatRate) {
  if (repeatRate != 0.0f && !(repeatRate > kMinimumRepeatRate))
    Scripting::RaiseManagedException("Invoke repeat rate has to be larger than 0.00001F)");
  auto* name = new std::string(zemra::String::ToUtf8(methodName));
  GetDelayedCallManager().CallDelayed(&InvokeDelayedCallback, this, time, name, repeatRate, &DeleteInvokeName,
                                      kInvokeMode);
}

void ScriptBehaviour::CancelInvoke(zemra::String* methodName) {
  DelayedCallManager* delayedCalls = GetDelayedCallManagerIfExists();
  if (delayedCalls == nullptr) return;
  std::string name = zemra::String::ToUtf8(methodName);
  delayedCalls->CancelCallDelayed(this, &InvokeDelayedCallback, &IsSameInvokeName, &name);
}

void ScriptBehaviour::InvokeDelayedCallback(Object* behaviour, void* methodName) {
  AsBehaviour(behaviour).CallMethodByName(static_cast<const std::string*>(methodName)->c_str());
}

// --- Coroutines
// ---------------------------------------------------------------------------------------------

namespace {

bool HasMethodNamed(void* coroutine, void* name) {
  const zemra::MethodInfo* method = static_cast<Coroutine*>(coroutine)->GetMethod();
  return method != nullptr && *static_cast<const std::string*>(name) == Scripting::MethodGetName(method);
}

bool HasEnumerator(void* coroutine, void* enumerator) {
  return static_cast<Coroutine*>(coroutine)->GetEnumerator() == enumerator;
}

bool IsSameCoroutine(void* coroutine, void* other) {
  return coroutine == other;
}

}  // namespace

Coroutine* ScriptBehaviour::CreateCoroutine(zemra::Object* enumerator, const zemra::MethodInfo* method) {
  const auto& classes = Scripting::GetCommonScriptingClasses();
  const zemra::MethodInfo* moveNext = nullptr;
  const zemra::MethodInfo* current = nullptr;
  if (enumerator != nullptr) {
    moveNext = Scripting::GetVirtualMethodForObject(enumerator, classes.iEnumeratorMoveNext);
    current = Scripting::GetVirtualMethodForObject(enumerator, classes.iEnumeratorGetCurrent);
  }
  if (moveNext == nullptr || current == nullptr) {
    const std::string message = method != nullptr ? FormatString("Coroutine '%s' couldn't be started!",
                                                                 Scripting::MethodGetName(method))
                                                  : std::string("Coroutine couldn't be started!");
    ORVEX_LOG_REPORT(message, kModeLog, GetInstanceID());
    return nullptr;
  }
  auto* coroutine = new Coroutine(enumerator, method, moveNext, current, this);
  m_Coroutines.PushBack(*coroutine);
  coroutine->Run();
  const int count = coroutine->GetReferenceCount();
  Coroutine::Release(coroutine);
  return count < 2 ? nullptr : coroutine;
}

Coroutine* ScriptBehaviour::StartCoroutine(const char* name, zemra::Object* argument) {
  if (!IsGameObjectActive()) {
    ORVEX_LOG_REPORT(
        FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                     GetName()),
        kModeError, GetInstanceID());
    return nullptr;
  }
  const zemra::MethodInfo* method = ScriptBehaviourCalls::FindMethod(*this, name);
  if (method == nullptr) {
    ORVEX_LOG_REPORT(FormatString("Coroutine '%s' couldn't be started!", name), kModeError, GetInstanceID());
    return nullptr;
  }
  return ScriptBehaviourCalls::InvokeMethodOrCoroutine(*this, method, argument);
}

zemra::Ref<zemra::Object> ScriptBehaviour::StartCoroutineManaged(const char* name, zemra::Object* argument) {
  return CreateManagedCoroutine(StartCoroutine(name, argument));
}

zemra::Ref<zemra::Object> ScriptBehaviour::StartCoroutineFromEnumerator(zemra::Object* enumerator) {
  if (!IsGameObjectActive()) {
    ORVEX_LOG_REPORT(
        FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                     GetName()),
        kModeError, GetInstanceID());
    return nullptr;
  }
  return CreateManagedCoroutine(CreateCoroutine(enumerator, nullptr));
}

zemra::Ref<zemra::Object> ScriptBehaviour::CreateManagedCoroutine(Coroutine* coroutine) {
  if (coroutine == nullptr) return nullptr;
  const zemra::ClassInfo* klass = Scripting::GetCommonScriptingClasses().coroutine;
  zemra::Ref<zemra::Object> handle = Scripting::InstantiateObject(klass);
  if (!SetCoroutineOfHandle(handle.Get(), coroutine)) return nullptr;
  return handle;
}

void ScriptBehaviour::CancelContinuations(bool (*match)(void* coroutine, void* matchData), void* matchData) {
  if (DelayedCallManager* delayedCalls = GetDelayedCallManagerIfExists())
    delayedCalls->CancelCallDelayed(this, &Coroutine::ContinueCoroutine, match, matchData);
}

void ScriptBehaviour::StopCoroutineByName(const char* name) {
  std::string wanted(name);
  CancelContinuations(&HasMethodNamed, &wanted);
  for (Coroutine* coroutine = m_Coroutines.First(); coroutine != nullptr; coroutine = coroutine->m_Next) {
    if (HasMethodNamed(coroutine, &wanted)) return coroutine->Stop();
  }
}

void ScriptBehaviour::StopCoroutineByEnumerator(zemra::Object* enumerator) {
  if (enumerator == nullptr) return;
  CancelContinuations(&HasEnumerator, enumerator);
  for (Coroutine* coroutine = m_Coroutines.First(); coroutine != nullptr; coroutine = coroutine->m_Next) {
    if (coroutine->GetEnumerator() == enumerator) return coroutine->Stop();
  }
}

void ScriptBehaviour::StopCoroutineByHandle(Coroutine* coroutine) {
  if (coroutine == nullptr) return;
  CancelContinuations(&IsSameCoroutine, coroutine);
  coroutine->Stop();
}

// The only stop that also cancels web-request polls: a coroutine stopped otherwise keeps its poll, whose
// cleanup releases it once the request is done.
void ScriptBehaviour::StopAllCoroutines() {
  if (m_Coroutines.IsEmpty()) return;
  // Without a delayed-call manager (a behaviour destroyed at shutdown) no continuation is pending, but
  // records waiting for another coroutine or an operation are still listed and are stopped below.
  if (DelayedCallManager* delayedCalls = GetDelayedCallManagerIfExists()) {
    const ScriptWebHooks* web = GetScriptWebHooks();
    delayedCalls->CancelCallDelayed2(this, &Coroutine::ContinueCoroutine,
                                     web != nullptr ? web->GetDonePoll() : &Coroutine::ContinueCoroutine);
  }
  while (Coroutine* first = m_Coroutines.First())
    first->Stop();
}

void ScriptBehaviour::Deactivate(int operation) {
  StopAllCoroutines();
  Super::Deactivate(operation);
}
