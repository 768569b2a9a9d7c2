#pragma once

#include <cstdint>

class ScriptingManager;
namespace zemra {
class ClassInfo;
class MethodInfo;
}  // namespace zemra

// Managed classes and methods by name, and the mapping between engine class IDs and managed classes. The
// image-dependent lookups go to the scripting manager (context slot 5); without one only the core library
// is searched.
namespace Scripting {

// The core library first, then the engine's assemblies in their list order; the first hit wins. The
// assembly name is not used for the search.
const zemra::ClassInfo* FindClassByName(const char* assemblyName, const char* nameSpace, const char* name);
// A class of namespace "OrvexEngine" (or of another namespace) in the engine's own assembly. A missing
// class is reported ("Script Class %s couldn't be found! ...") unless optional.
const zemra::ClassInfo* GetEngineClass(const char* name, bool optional);
const zemra::ClassInfo* GetEngineClassInNamespace(const char* name, const char* nameSpace, bool optional);

// FindClassByName, reporting "Unable to find type [%s]%s.%s" when absent.
const zemra::ClassInfo* FindRequiredClass(const char* assemblyName, const char* nameSpace, const char* name);
// FindMethodOfClass with filter 0, reporting "Unable to find method %s in [%s]%s.%s" when absent.
const zemra::MethodInfo* FindRequiredMethod(const char* assemblyName, const char* nameSpace,
                                            const char* className, const char* methodName);
// The class by FindClassByName, then the method in its hierarchy; null when either is missing.
const zemra::MethodInfo* FindMethodOfClass(const char* assemblyName, const char* nameSpace,
                                           const char* className, const char* methodName, int32_t filter);
// Any parameter count; base classes too unless the filter has the own-class bit (8).
const zemra::MethodInfo* FindMethodInClassHierarchy(const zemra::ClassInfo* klass, const char* name,
                                                    int32_t filter);

// The managed API class named like the engine class ("OrvexEngine", else "OrvexEngine.Audio" of the
// engine's assembly), accepted only when it derives from the managed Object class.
const zemra::ClassInfo* FindEngineScriptingClass(int classID, const zemra::ClassInfo* managedObjectClass);
// GetManagedClassForClassID (ScriptingBridgeInterface.h): the managed class of an engine class ID (its own
// or its nearest base's) from the scripting manager's class table.
// The engine class ID a managed class stands for: every script class (behaviour or scriptable object) maps
// to the script behaviour class (114); an engine API class to its engine class or that of its nearest base
// with an engine counterpart; -1 for classes that do not derive from the managed Object class.
int GetClassIDForManagedClass(const zemra::ClassInfo* klass);

namespace Internal {
// The lookups above against one manager (null: the core library only); the scripting manager fills its
// tables through these with itself, whichever manager the context holds.
const zemra::ClassInfo* FindClassByName(const ScriptingManager* manager, const char* nameSpace,
                                        const char* name);
const zemra::ClassInfo* GetEngineClassInNamespace(const ScriptingManager* manager, const char* name,
                                                  const char* nameSpace, bool optional);
const zemra::ClassInfo* FindRequiredClass(const ScriptingManager* manager, const char* assemblyName,
                                          const char* nameSpace, const char* name);
const zemra::MethodInfo* FindMethodOfClass(const ScriptingManager* manager, const char* nameSpace,
                                           const char* className, const char* methodName, int32_t filter);
const zemra::MethodInfo* FindRequiredMethod(const ScriptingManager* manager, const char* assemblyName,
                                            const char* nameSpace, const char* className,
                                            const char* methodName);
const zemra::ClassInfo* FindEngineScriptingClass(const ScriptingManager* manager, int classID,
                                                 const zemra::ClassInfo* managedObjectClass);
}  // namespace Internal

}  // namespace Scripting
