#pragma once

// STAND-IN for the scripting bridge, replaced when the script runtime ("zemra") and the bridge are built.
// It gives the object core exactly what it calls: a managed wrapper of an engine object holding the
// instance ID and the cached native pointer, strong GC handles, and wrapper creation on demand. Wrappers
// here are plain reference-counted records, not managed objects.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class Object;

namespace Scripting {
struct ScriptingWrapper;
struct ScriptingClass;
}  // namespace Scripting
using ScriptingObjectPtr = Scripting::ScriptingWrapper*;
using ScriptingClassPtr = const Scripting::ScriptingClass*;

namespace Scripting {

// The two fields every wrapper of an engine object carries; a null wrapper gives 0 / null.
int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID);
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* object);

// Strong handles: a wrapper lives at least as long as a handle on it.
uint32_t GCHandleNew(ScriptingObjectPtr wrapper);
ScriptingObjectPtr GCHandleGetTarget(uint32_t handle);
void GCHandleFree(uint32_t handle);

// The wrapper of an engine object, created and bound on first request; null for a null object.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);

// Script-side references in this stand-in: a new unbound wrapper (one reference held by the caller), and
// taking and dropping references. The last reference frees the wrapper.
ScriptingObjectPtr NewScriptingWrapper();
void RetainScriptingWrapper(ScriptingObjectPtr wrapper);
void ReleaseScriptingWrapper(ScriptingObjectPtr wrapper);

}  // namespace Scripting

// STAND-IN for what the object model reads of scripts until the bridge exists: the execution order of a
// script behaviour's script, and the script manager's look-up of script assets by class name. Tests set
// what compiled scripts would supply.
namespace Scripting {

// The "m_ExecutionOrder" of the script that the behaviour runs; 0 when none was set.
int GetScriptExecutionOrder(Object& behaviour);
// Stand-in only: what GetScriptExecutionOrder answers for this behaviour from now on.
void SetScriptExecutionOrder(Object& behaviour, int executionOrder);

}  // namespace Scripting

// STAND-IN for the script manager (context slot 5): only its look-up of script assets by class name.
class AssemblyManager {
 public:
  // The script asset whose class has that name, or null; nothing is loaded or created.
  Object* FindScriptByClassName(const std::string& className) const;
  // Stand-in only: makes the script asset findable under the class name; null forgets the name.
  void RegisterScriptForClassName(const std::string& className, Object* script);

  // The script asset whose compiled class is the class, or null (also for a null class).
  Object* FindScriptForClass(ScriptingClassPtr klass) const;
  // The managed class bound to an engine class ID, or null.
  ScriptingClassPtr GetManagedClassForClassID(int classID) const;
  // The managed base class of every script behaviour.
  ScriptingClassPtr GetBaseBehaviourClass() const { return m_BaseBehaviourClass; }
  // Stand-in only: what the three look-ups above answer.
  void RegisterScriptForClass(ScriptingClassPtr klass, Object* script);
  void SetManagedClassForClassID(int classID, ScriptingClassPtr klass);
  void SetBaseBehaviourClass(ScriptingClassPtr klass) { m_BaseBehaviourClass = klass; }

 private:
  std::map<std::string, int> m_ScriptInstanceIDs;  // by ID, so a destroyed script is not found
  std::map<ScriptingClassPtr, int> m_ScriptsByClass;
  std::map<int, ScriptingClassPtr> m_ManagedClassesByClassID;
  ScriptingClassPtr m_BaseBehaviourClass = nullptr;
};

AssemblyManager& GetAssemblyManager();

// STAND-IN for managed classes, script assets and script behaviours as the game-object Parts use them
// (adding components by script class, destroying script components, queries by script). Classes are plain
// records that tests build; script assets (class 115) and script behaviours (class 114) are engine objects
// whose script-side state is kept here by instance ID until their real classes exist.
namespace Scripting {

struct ScriptingClass {
  std::string namespaceName{};
  std::string name{};
  ScriptingClassPtr parent = nullptr;
  // What the engine's managed attribute helper answers for the class: the component types it requires
  // (null entries allowed) and the class that disallows more than one instance on a game object.
  std::vector<ScriptingClassPtr> requiredComponents{};
  ScriptingClassPtr disallowMultipleBase = nullptr;
};

// A managed System.Type; names no class when klass is null.
struct ScriptingTypeObject {
  ScriptingClassPtr klass = nullptr;
};

const char* GetClassName(ScriptingClassPtr klass);
const char* GetClassNamespace(ScriptingClassPtr klass);
// Whether the class derives from the base; a class does not derive from itself.
bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
ScriptingClassPtr GetClassFromTypeObject(const ScriptingTypeObject* type);
// "GetRequiredComponents" of the attribute helper: the required types in declaration order.
std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass);
// "GetParentTypeDisallowingMultipleInclusion" of the attribute helper, or null.
ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);

// What a managed exception raised into the calling script looks like here.
class ManagedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Formats the message and raises it into the calling script code; does not return.
[[noreturn]] void RaiseManagedException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Script assets. The check code: 0 a usable behaviour, -1 not compiled yet, -3 the file name does not
// match the class, -4 abstract, -5 an interface, -6 generic, anything else not a behaviour.
struct ScriptAssetInfo {
  ScriptingClassPtr klass = nullptr;
  int scriptCheck = -1;
  bool isEditorScript = false;
};
// Stand-in only: what the script asset answers from now on.
void SetScriptAssetInfo(Object& script, const ScriptAssetInfo& info);
int GetScriptCheck(Object& script);
ScriptingClassPtr GetScriptAssetClass(Object& script);
bool IsEditorScript(Object& script);
// A new script asset for a class that has none, made at run time and findable by class afterwards.
Object* CreateScriptAssetForClass(ScriptingClassPtr klass);

// Script behaviours.
Object* GetScriptBehaviourScript(Object& behaviour);
// The managed class of its script, or null.
ScriptingClassPtr GetScriptBehaviourClass(Object& behaviour);
std::string GetScriptClassName(Object& behaviour);
// Namespace, ".", class name; the class name alone without a namespace; empty without a script.
std::string GetScriptFullClassName(Object& behaviour);
// Set by the behaviour's own WillDestroyComponent in the real class; tests set it here.
bool IsScriptBehaviourBeingDestroyed(Object& behaviour);
void SetScriptBehaviourBeingDestroyed(Object& behaviour, bool destroying);
// Gives the behaviour the script and creates its managed instance.
void SetScript(Object& behaviour, Object* script);
// Null clears the script; otherwise the class's script asset is given when it is usable, else reported.
void SetScriptClass(Object& behaviour, ScriptingClassPtr klass);

}  // namespace Scripting
