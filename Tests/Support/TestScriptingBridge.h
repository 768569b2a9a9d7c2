#pragma once

#include <map>
#include <vector>

#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"

// Managed classes made from a name at run time, for object-model tests that need script classes without
// compiled scripts. The class lives for the rest of the process; the parent defaults to System.Object (or
// none before the script runtime has started).
inline ScriptingClassPtr MakeManagedClass(const char* nameSpace, const char* name,
                                          ScriptingClassPtr parent = nullptr) {
  // Listed for good (never destroyed), as registered classes are, so that they stay reachable.
  static auto* const made = new std::vector<ScriptingClassPtr>();
  zemra::detail::ClassDescription description;
  description.names = {nameSpace, name};
  description.parent = parent != nullptr ? parent : zemra::ClassOf<zemra::Object>();
  return made->emplace_back(zemra::detail::ClassRegistrar::Create(description));
}

// The scripting bridge of object-model tests: plain wrappers and script instances, and the class answers
// that compiled scripts and the scripting manager would give, as the test sets them. Installed while it
// lives; the bridge it replaced comes back afterwards.
class TestScriptingBridge : public ScriptingBridge {
 public:
  TestScriptingBridge() : m_Previous(GetScriptingBridge()) { SetScriptingBridge(this); }
  ~TestScriptingBridge() override { SetScriptingBridge(m_Previous); }
  TestScriptingBridge(const TestScriptingBridge&) = delete;
  TestScriptingBridge& operator=(const TestScriptingBridge&) = delete;

  ScriptingObjectPtr WrapperFor(Object& object) override {
    return Scripting::BindPlainScriptingWrapper(object);
  }
  bool CreateScriptInstance(Object& behaviour, ScriptingClassPtr) override {
    return Scripting::BindPlainScriptingWrapper(behaviour) != nullptr;
  }
  std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass) override {
    auto found = requiredComponents.find(klass);
    return found != requiredComponents.end() ? found->second : std::vector<ScriptingClassPtr>();
  }
  ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) override {
    auto found = disallowMultipleBase.find(klass);
    return found != disallowMultipleBase.end() ? found->second : nullptr;
  }
  ScriptingClassPtr GetManagedClassForClassID(int classID) override {
    auto found = managedClasses.find(classID);
    return found != managedClasses.end() ? found->second : nullptr;
  }
  ScriptingClassPtr GetBaseBehaviourClass() override { return baseBehaviourClass; }

  std::map<ScriptingClassPtr, std::vector<ScriptingClassPtr>> requiredComponents;
  std::map<ScriptingClassPtr, ScriptingClassPtr> disallowMultipleBase;
  std::map<int, ScriptingClassPtr> managedClasses;
  ScriptingClassPtr baseBehaviourClass = nullptr;

 private:
  ScriptingBridge* m_Previous;
};
