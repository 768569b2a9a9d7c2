#include "Tests/Runtime/Scripting/ScriptingTestSupport.h"

#include <mutex>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/AssemblyManager.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/EngineScriptingBridge.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {

namespace {
StackTraceScript g_StackTraceScript;
std::atomic<int> g_CatcherRegistrations{0};
}  // namespace

StackTraceScript& GetStackTraceScript() {
  return g_StackTraceScript;
}

void ResetStackTraceScript() {
  std::vector<std::string> events = std::move(g_StackTraceScript.events);
  g_StackTraceScript = StackTraceScript();
  g_StackTraceScript.events = std::move(events);
}

int GetCatcherRegistrations() {
  return g_CatcherRegistrations.load();
}

std::vector<std::string>& GetReflectionCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void Transform::Poke() {
  Scripting::ScriptingWrapperToObjectChecked<::Transform>(this);
}

// The engine's managed helpers, as the bridge calls them.
class StackTraceUtility : public zemra::Object {
  ZEMRA_CLASS(StackTraceUtility, zemra::Object)

 public:
  static zemra::Ref<zemra::String> ExtractStackTrace() {
    StackTraceScript& script = GetStackTraceScript();
    if (!script.logInsideExtract.empty()) ErrorString(script.logInsideExtract);
    if (script.throwOnExtract) throw zemra::InvalidOperationException("no stack");
    if (script.currentFrames) return zemra::String::FromUtf8(FormatCallerFrames());
    return zemra::String::FromUtf8(script.stackTrace);
  }
  static void ExtractStringFromExceptionInternal(zemra::Object* exception,
                                                 zemra::Array<zemra::String>* message,
                                                 zemra::Array<zemra::String>* stackTrace) {
    if (GetStackTraceScript().throwOnExtractStrings) throw zemra::NullReferenceException();
    auto* thrown = zemra::As<zemra::Exception>(exception);
    (*message)[0] = thrown->GetMessage();
    (*stackTrace)[0] = zemra::String::FromUtf8(thrown->GetStackTrace());
  }
  static zemra::Ref<zemra::String> PostprocessStacktrace(zemra::String* text, bool /*strip*/) {
    const std::string utf8 = zemra::String::ToUtf8(text);
    GetStackTraceScript().events.push_back("Postprocess:" + utf8);
    if (GetStackTraceScript().throwOnPostprocess) throw zemra::InvalidOperationException("bad trace");
    return zemra::String::FromUtf8("stripped(" + utf8 + ")");
  }
  // Every managed frame below this method's own, one "at" line each.
  static std::string FormatCallerFrames() {
    const std::vector<const zemra::MethodInfo*> frames = zemra::ScriptRuntime::GetCurrentFrames();
    std::string text;
    for (size_t i = 1; i < frames.size(); ++i)
      text += "at " + frames[i]->GetDisplayName() + "\n";
    return text;
  }
  static void SetProjectFolder(zemra::String* folder) {
    GetStackTraceScript().events.push_back("SetProjectFolder:" + zemra::String::ToUtf8(folder));
  }
};

// The same utility without PostprocessStacktrace.
class LiteStackTraceUtility : public zemra::Object {
  ZEMRA_CLASS(LiteStackTraceUtility, zemra::Object)
};

// The managed side's reflection call for arguments the engine does not convert.
class SetupCoroutine : public zemra::Object {
  ZEMRA_CLASS(SetupCoroutine, zemra::Object)

 public:
  static zemra::Ref<zemra::Object> InvokeMember(zemra::Object* /*target*/, zemra::String* name,
                                                zemra::Object* argument) {
    GetReflectionCalls().push_back(zemra::String::ToUtf8(name) + "(" +
                                   (argument != nullptr ? argument->GetClass()->GetFullName() : "null") +
                                   ")");
    return nullptr;
  }
};

// The managed attribute helper: every class requires Transform and Gizmo; Camera scripts allow only one.
class AttributeHelperEngine : public zemra::Object {
  ZEMRA_CLASS(AttributeHelperEngine, zemra::Object)

 public:
  static zemra::Ref<zemra::Array<zemra::SystemType>> GetRequiredComponents(zemra::SystemType* /*klass*/) {
    auto types = zemra::Array<zemra::SystemType>::New(3);
    (*types)[0] = Transform::StaticClass()->GetSystemType();
    (*types)[2] = Gizmo::StaticClass()->GetSystemType();
    return types;
  }
  static zemra::Ref<zemra::SystemType> GetParentTypeDisallowingMultipleInclusion(zemra::SystemType* klass) {
    return klass->GetClassInfo() == Camera::StaticClass() ? klass : nullptr;
  }
};

class UnhandledExceptionHandler : public zemra::Object {
  ZEMRA_CLASS(UnhandledExceptionHandler, zemra::Object)

 public:
  static void RegisterUECatcher() { g_CatcherRegistrations.fetch_add(1); }
};

ZEMRA_REFLECT(Component, "OrvexEngine", "Component") {}
ZEMRA_REFLECT(Behaviour, "OrvexEngine", "Behaviour") {}
ZEMRA_REFLECT(ScriptBehaviour, "OrvexEngine", "ScriptBehaviour") {}
ZEMRA_REFLECT(ScriptableObject, "OrvexEngine", "ScriptableObject") {}
ZEMRA_REFLECT(Transform, "OrvexEngine", "Transform") {
  r.Method("Poke", &Transform::Poke);
}
ZEMRA_REFLECT(Gizmo, "OrvexEngine", "Gizmo") {}
ZEMRA_REFLECT(AudioSource, "OrvexEngine.Audio", "AudioSource") {}
ZEMRA_REFLECT(StackTraceUtility, "OrvexEngine", "StackTraceUtility") {
  r.Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace);
  r.Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal);
  r.Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace);
  r.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder);
}
ZEMRA_REFLECT(LiteStackTraceUtility, "OrvexEngine", "StackTraceUtility") {
  r.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder);
}
Coroutine::~Coroutine() {
  ::Coroutine::ReleaseCoroutine(reinterpret_cast<::Coroutine*>(m_Ptr));
}

ZEMRA_REFLECT(Coroutine, "OrvexEngine", "Coroutine") {
  ZEMRA_FIELD(m_Ptr);
}
ZEMRA_REFLECT(WaitForSeconds, "OrvexEngine", "WaitForSeconds") {
  ZEMRA_FIELD(m_Seconds);
}
ZEMRA_REFLECT(ManagedAsyncOperation, "OrvexEngine", "AsyncOperation") {
  ZEMRA_FIELD(m_Ptr);
}
ZEMRA_REFLECT(ManagedWWW, "OrvexEngine", "WWW") {
  ZEMRA_FIELD(m_Ptr);
}
void GUIUtility::BeginGUI(int32_t /*skinMode*/, int32_t /*instanceID*/, int32_t /*layoutMode*/) {
  HeardMessages().emplace_back("GUIUtility BeginGUI");
}

void GUIUtility::EndGUI(int32_t /*layoutMode*/) {
  HeardMessages().emplace_back("GUIUtility EndGUI");
}

bool GUIUtility::EndGUIFromException(zemra::Exception* /*exception*/) {
  HeardMessages().emplace_back("GUIUtility EndGUIFromException");
  return false;
}

ZEMRA_REFLECT(RenderTexture, "OrvexEngine", "RenderTexture") {}
ZEMRA_REFLECT(Collision, "OrvexEngine", "Collision") {}
ZEMRA_REFLECT(GUIUtility, "OrvexEngine", "GUIUtility") {
  ZEMRA_METHOD(BeginGUI);
  ZEMRA_METHOD(EndGUI);
  ZEMRA_METHOD(EndGUIFromException);
}
ZEMRA_REFLECT(WaitForFixedUpdate, "OrvexEngine", "WaitForFixedUpdate") {}
ZEMRA_REFLECT(WaitForEndOfFrame, "OrvexEngine", "WaitForEndOfFrame") {}
ZEMRA_REFLECT(SetupCoroutine, "OrvexEngine", "SetupCoroutine") {
  r.Method("InvokeMember", &SetupCoroutine::InvokeMember);
}
ZEMRA_REFLECT(AttributeHelperEngine, "OrvexEngine", "AttributeHelperEngine") {
  r.Method("GetRequiredComponents", &AttributeHelperEngine::GetRequiredComponents);
  r.Method("GetParentTypeDisallowingMultipleInclusion",
           &AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion);
}
ZEMRA_REFLECT(UnhandledExceptionHandler, "OrvexEngine", "UnhandledExceptionHandler") {
  r.Method("RegisterUECatcher", &UnhandledExceptionHandler::RegisterUECatcher);
}

namespace {

void RegisterTestEngineAssembly(zemra::Image& image) {
  image.Add<OrvexEngine::Object>();
  image.Add<Component>();
  image.Add<Behaviour>();
  image.Add<ScriptBehaviour>();
  image.Add<ScriptableObject>();
  image.Add<Transform>();
  image.Add<Gizmo>();
  image.Add<AudioSource>();
  image.Add<StackTraceUtility>();
  image.Add<SetupCoroutine>();
  image.Add<Coroutine>();
  image.Add<WaitForSeconds>();
  image.Add<WaitForFixedUpdate>();
  image.Add<WaitForEndOfFrame>();
  image.Add<ManagedAsyncOperation>();
  image.Add<ManagedWWW>();
  image.Add<AttributeHelperEngine>();
  image.Add<UnhandledExceptionHandler>();
  image.Add<RenderTexture>();
  image.Add<Collision>();
  image.Add<GUIUtility>();
}

void RegisterLiteEngineAssembly(zemra::Image& image) {
  image.Add<LiteStackTraceUtility>();
}

// Starts the object core and the script runtime as the engine does, once per test binary.
class BridgeEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ::Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterScriptingClasses};
    InitializeEngine(kLibraries);
    // The second start-up stage installs the engine-message handlers that script behaviours registered.
    InitializeEngineGraphics();
    zemra::ScriptRuntime::RegisterAssembly("OrvexEngine.dll", &RegisterTestEngineAssembly);
    zemra::ScriptRuntime::RegisterAssembly("OrvexEngineLite.dll", &RegisterLiteEngineAssembly);
    zemra::ScriptRuntime::RegisterAssembly("Assembly-CSharp.dll", &RegisterGameAssembly);
    zemra::ScriptRuntime::Initialize("ZEMRA Root Domain", "v2.0.50727");
    Scripting::InstallScriptingBridge();
  }
};

testing::Environment* const g_BridgeEnvironment = testing::AddGlobalTestEnvironment(new BridgeEnvironment);

}  // namespace

TestScriptingManager::TestScriptingManager(std::vector<std::string> assemblyNames)
    : ScriptingManager(kMemBaseObject) {
  m_AssemblyNames = std::move(assemblyNames);
  LogCapture quiet;  // the test assemblies lack most of the common classes
  LoadAssemblies();
  FillCommonClasses();
  RebuildClassIDToScriptingClass();
}

void BridgeTest::SetUp() {
  ResetStackTraceScript();
  manager = new TestScriptingManager({"OrvexEngine.dll", "", "Assembly-CSharp"});
}

void BridgeTest::TearDown() {
  delete manager;
}

const zemra::ClassInfo* FindGameClass(const char* name) {
  return zemra::ScriptRuntime::ClassFromName(zemra::ScriptRuntime::OpenAssembly("Assembly-CSharp.dll"), "",
                                             name);
}

}  // namespace bridgetest
