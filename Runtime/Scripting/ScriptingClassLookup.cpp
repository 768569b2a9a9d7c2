#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace Scripting {

namespace {

constexpr int kScriptBehaviourClassID = 114;

bool IsRegisteredClassID(int classID) {
  return classID >= 0 && Object::GetClassInfo(classID) != nullptr;
}

}  // namespace

namespace Internal {

const zemra::ClassInfo* FindClassByName(const ScriptingManager* manager, const char* nameSpace,
                                        const char* name) {
  if (const zemra::ClassInfo* klass = ClassFromName(GetCorlibImage(), nameSpace, name)) return klass;
  if (manager == nullptr) return nullptr;
  for (int i = 0; i < manager->GetAssemblyImageCount(); ++i) {
    if (const zemra::ClassInfo* klass = ClassFromName(manager->GetAssemblyImage(i), nameSpace, name))
      return klass;
  }
  return nullptr;
}

const zemra::ClassInfo* GetEngineClassInNamespace(const ScriptingManager* manager, const char* name,
                                                  const char* nameSpace, bool optional) {
  const bool hasEngineImage = manager != nullptr && manager->GetAssemblyImageCount() > 0;
  const zemra::ClassInfo* klass =
      hasEngineImage ? ClassFromName(manager->GetAssemblyImage(0), nameSpace, name) : nullptr;
  if (klass == nullptr && !optional) {
    const std::string message =
        FormatString("Script Class %s couldn't be found! This might lead to random crashes later on!", name);
    DebugLogMessage(message.c_str(), 0, "", 125, kModeError, 0, 0);
  }
  return klass;
}

const zemra::ClassInfo* FindRequiredClass(const ScriptingManager* manager, const char* assemblyName,
                                          const char* nameSpace, const char* name) {
  const zemra::ClassInfo* klass = FindClassByName(manager, nameSpace, name);
  if (klass == nullptr)
    ErrorString(FormatString("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name));
  return klass;
}

const zemra::MethodInfo* FindMethodOfClass(const ScriptingManager* manager, const char* nameSpace,
                                           const char* className, const char* methodName, int32_t filter) {
  return FindMethodInClassHierarchy(FindClassByName(manager, nameSpace, className), methodName, filter);
}

const zemra::MethodInfo* FindRequiredMethod(const ScriptingManager* manager, const char* assemblyName,
                                            const char* nameSpace, const char* className,
                                            const char* methodName) {
  const zemra::MethodInfo* method =
      FindMethodOfClass(manager, nameSpace, className, methodName, kMethodFilterNone);
  if (method == nullptr)
    ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace,
                             className));
  return method;
}

const zemra::ClassInfo* FindEngineScriptingClass(const ScriptingManager* manager, int classID,
                                                 const zemra::ClassInfo* managedObjectClass) {
  const char* name = Object::ClassIDToString(classID);
  if (managedObjectClass == nullptr || name[0] == '\0') return nullptr;
  const zemra::ClassInfo* klass = GetEngineClassInNamespace(manager, name, "OrvexEngine", true);
  if (klass == nullptr) klass = GetEngineClassInNamespace(manager, name, "OrvexEngine.Audio", true);
  return IsSubclassOf(klass, managedObjectClass) ? klass : nullptr;
}

}  // namespace Internal

const zemra::ClassInfo* FindClassByName(const char* /*assemblyName*/, const char* nameSpace,
                                        const char* name) {
  return Internal::FindClassByName(GetScriptingManager(), nameSpace, name);
}

const zemra::ClassInfo* GetEngineClass(const char* name, bool optional) {
  return GetEngineClassInNamespace(name, "OrvexEngine", optional);
}

const zemra::ClassInfo* GetEngineClassInNamespace(const char* name, const char* nameSpace, bool optional) {
  return Internal::GetEngineClassInNamespace(GetScriptingManager(), name, nameSpace, optional);
}

const zemra::ClassInfo* FindRequiredClass(const char* assemblyName, const char* nameSpace, const char* name) {
  return Internal::FindRequiredClass(GetScriptingManager(), assemblyName, nameSpace, name);
}

const zemra::MethodInfo* FindRequiredMethod(const char* assemblyName, const char* nameSpace,
                                            const char* className, const char* methodName) {
  return Internal::FindRequiredMethod(GetScriptingManager(), assemblyName, nameSpace, className, methodName);
}

const zemra::MethodInfo* FindMethodOfClass(const char* /*assemblyName*/, const char* nameSpace,
                                           const char* className, const char* methodName, int32_t filter) {
  return Internal::FindMethodOfClass(GetScriptingManager(), nameSpace, className, methodName, filter);
}

const zemra::MethodInfo* FindMethodInClassHierarchy(const zemra::ClassInfo* klass, const char* name,
                                                    int32_t filter) {
  // The runtime's search walks the bases itself unless the own-class bit is set.
  return FindMethodWithFilter(klass, name, -1, filter);
}

const zemra::ClassInfo* FindEngineScriptingClass(int classID, const zemra::ClassInfo* managedObjectClass) {
  return Internal::FindEngineScriptingClass(GetScriptingManager(), classID, managedObjectClass);
}

int GetClassIDForManagedClass(const zemra::ClassInfo* klass) {
  const CommonScriptingClasses& common = GetCommonScriptingClasses();
  if (!IsSubclassOf(klass, common.object)) return -1;
  const bool isScript =
      IsSubclassOf(klass, common.scriptBehaviour) || IsSubclassOf(klass, common.scriptableObject);
  int classID = -1;
  for (const zemra::ClassInfo* walk = klass; walk != nullptr; walk = ClassGetParent(walk)) {
    const char* name = ClassGetName(walk);
    // A scripted asset's engine class is the script behaviour's.
    if (std::strcmp(name, "ScriptableObject") == 0 &&
        std::strcmp(ClassGetNamespace(walk), "OrvexEngine") == 0)
      name = "ScriptBehaviour";
    classID = Object::StringToClassID(name);
    // A script class named like an engine class does not take its ID, nor an API class named like a script.
    if (IsRegisteredClassID(classID) && isScript != Object::IsDerivedFrom(classID, kScriptBehaviourClassID))
      classID = -1;
    if (IsRegisteredClassID(classID)) return classID;
  }
  return classID;
}

}  // namespace Scripting
