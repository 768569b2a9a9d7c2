#include "Runtime/Scripting/EngineScriptingBridge.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

namespace Scripting {

namespace {

// Calls a managed attribute-helper method with the class's System.Type; the result, or null when the
// method is missing or throws (the exception is logged).
zemra::Ref<zemra::Object> AskAttributeHelper(const zemra::MethodInfo* method, ScriptingClassPtr klass) {
  if (method == nullptr || klass == nullptr) return nullptr;
  ScriptingInvocation invocation(method);
  invocation.Arguments().AddObject(ClassGetSystemTypeObject(klass));
  return invocation.Invoke();
}

class EngineScriptingBridge final : public ScriptingBridge {
 public:
  ScriptingObjectPtr WrapperFor(::Object& object) override {
    return Internal::CreateScriptingWrapperFor(object);
  }

  // A script behaviour binds the class itself: its cache, instance and message table come with it.
  bool CreateScriptInstance(::Object& behaviour, ScriptingClassPtr klass) override {
    if (auto* scriptBehaviour = dynamic_cast<ScriptBehaviour*>(&behaviour)) {
      scriptBehaviour->SetScriptClass(klass);
      return scriptBehaviour->GetInstance() != nullptr;
    }
    const zemra::Ref<zemra::Object> instance = InstantiateObject(klass);
    return instance && ConnectScriptingWrapper(instance.Get(), &behaviour) == instance.Get();
  }

  std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass) override {
    const zemra::Ref<zemra::Object> result =
        AskAttributeHelper(GetCommonScriptingClasses().attributeHelperEngineGetRequiredComponents, klass);
    std::vector<ScriptingClassPtr> types;
    const auto* array = zemra::As<zemra::ArrayBase>(result.Get());
    types.reserve(static_cast<size_t>(GetArrayLength(array)));
    for (int32_t i = 0; i < GetArrayLength(array); ++i)
      types.push_back(ClassFromSystemType(array->GetValue(i).Get()));
    return types;
  }

  ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) override {
    const zemra::Ref<zemra::Object> result = AskAttributeHelper(
        GetCommonScriptingClasses().attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, klass);
    return ClassFromSystemType(result.Get());
  }

  ScriptingClassPtr GetManagedClassForClassID(int classID) override {
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetManagedClassForClassID(classID) : nullptr;
  }

  ScriptingClassPtr GetBaseBehaviourClass() override { return GetCommonScriptingClasses().scriptBehaviour; }
};

}  // namespace

void InstallScriptingBridge() {
  static EngineScriptingBridge bridge;
  SetScriptingBridge(&bridge);
}

}  // namespace Scripting
