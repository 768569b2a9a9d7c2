#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Resources/ResourcesClasses.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "ScriptingApi/Core/Debug.h"
#include "ScriptingApi/EngineAssembly.h"
#include "Tests/ScriptingApi/Core/SerializedScripts.h"
#include "Tests/Support/LogCapture.h"

namespace apitest {

void Recorder::Ping(zemra::Object* value) {
  Heard().push_back(zemra::String::ToUtf8(OrvexEngine::ObjectToText(value).Get()));
}

std::vector<std::string>& Recorder::Heard() {
  static std::vector<std::string> heard;
  return heard;
}

namespace {

void RegisterGameAssembly(zemra::Image& image) {
  image.Add<Recorder>();
  image.Add<LoudRecorder>();
  image.Add<Preset>();
  fieldtest::RegisterSerializedScripts(image);
}

// The scripting manager over the engine and game assemblies, loaded as the engine loads it.
class ApiScriptingManager : public ScriptingManager {
 public:
  ApiScriptingManager() : ScriptingManager(kMemBaseObject) {
    m_AssemblyNames = {"OrvexEngine.dll", "Assembly-CSharp.dll"};
    LogCapture quiet;  // the engine assembly does not carry every class the engine can use yet
    LoadAssemblies();
    FillCommonClasses();
    RebuildClassIDToScriptingClass();
  }
};

class ScriptingApiEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ::Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {
        &RegisterScriptingClasses, &RegisterInputClasses, &RegisterResourcesClasses};
    InitializeEngine(kLibraries);
    RegisterDefaultTagsAndLayerMasks();
    RegisterEngineAssemblyWithRuntime();
    zemra::ScriptRuntime::RegisterAssembly("Assembly-CSharp.dll", &RegisterGameAssembly);
    const char* arguments[] = {""};
    ASSERT_TRUE(StartScriptRuntime("/app/Data/Managed", "/app/Data/Managed", 1, arguments));
    // The clocks and the delayed calls that destruction from scripts and Time need, and the input.
    for (const auto& [classID, slot] :
         {std::pair{ClassID::TimeManager, int{ManagerContext::kTimeManager}},
          std::pair{ClassID::InputManager, int{ManagerContext::kInputManager}},
          std::pair{ClassID::DelayedCallManager, int{ManagerContext::kDelayedCallManager}}})
      SetManagerPtrInContext(slot, static_cast<GameManager*>(
                                       ::Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)));
    m_Manager = new ApiScriptingManager();
  }
  void TearDown() override {
    // Script assets made at run time for the scripts added as components live until assets are unloaded,
    // which a player does between levels and a test process never reaches.
    std::vector<::Object*> scripts;
    ::Object::FindAllDerivedObjectPointers(ClassID::ScriptAsset, &scripts, false);
    for (::Object* script : scripts)
      DestroyObjectImmediate(script);
    delete m_Manager;
  }

 private:
  ApiScriptingManager* m_Manager = nullptr;
};

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ScriptingApiEnvironment);

}  // namespace
}  // namespace apitest

ZEMRA_REFLECT(apitest::Recorder, "", "Recorder") {
  r.Method("Ping", &apitest::Recorder::Ping);
}
ZEMRA_REFLECT(apitest::LoudRecorder, "", "LoudRecorder") {}
ZEMRA_REFLECT(apitest::Preset, "", "Preset") {}
