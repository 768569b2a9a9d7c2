#pragma once

// The object model's window onto the scripting bridge. The bridge sits above the object model, so the
// object model reaches it through the interface below, which the bridge installs at start-up
// (SetScriptingBridge); the wrapper fields, GC handles and class queries need nothing above the script
// runtime and are answered here directly. Without an installed bridge (object-model tools and tests) the
// answers are the plain ones each function names.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/ScriptingTypes.h"

class Object;

// What the bridge supplies to the object model.
class ScriptingBridge {
 public:
  virtual ~ScriptingBridge() = default;
  // The wrapper of an engine object, made and bound on the first request (null for a script behaviour).
  virtual ScriptingObjectPtr WrapperFor(Object& object) = 0;
  // A new script instance of the class bound to the behaviour as its wrapper; false when it cannot be made.
  virtual bool CreateScriptInstance(Object& behaviour, ScriptingClassPtr klass) = 0;
  // The managed attribute helper's answers for a script class.
  virtual std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass) = 0;
  virtual ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) = 0;
  // The managed API class of an engine class ID, and the managed base class of every script behaviour.
  virtual ScriptingClassPtr GetManagedClassForClassID(int classID) = 0;
  virtual ScriptingClassPtr GetBaseBehaviourClass() = 0;
};

// Installs the bridge (null removes it). Called once at start-up, before scripts run.
void SetScriptingBridge(ScriptingBridge* bridge);
ScriptingBridge* GetScriptingBridge();

namespace Scripting {

// The two fields every wrapper of an engine object carries; a null wrapper (or a managed object that is
// no engine-object wrapper) gives 0 / null.
int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID);
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* object);

// Releases the managed objects let go of since the last safe point (freed handles, unbound wrappers and
// script instances). The engine calls it where no script runs: after each batch of script callbacks, at level
// unload and at shut-down.
void RunSafePoint();
// A safe point that also frees the managed reference cycles nothing reaches (level unload, shut-down).
void CollectScriptingGarbage();

// Strong handles: a managed object lives at least as long as a handle on it, and until the next safe point
// after the handle is freed. 0 is no handle.
uint64_t GCHandleNew(ScriptingObjectPtr object);
ScriptingObjectPtr GCHandleGetTarget(uint64_t handle);
void GCHandleFree(uint64_t handle);

// Native holders of managed objects: a new unbound wrapper of the managed Object class (one reference held
// by the caller), and taking and dropping references. The last reference destroys the object.
ScriptingObjectPtr NewScriptingWrapper();
void RetainScriptingWrapper(ScriptingObjectPtr object);
void ReleaseScriptingWrapper(ScriptingObjectPtr object);

// The wrapper of an engine object, made and bound on the first request; null for a null object. Without a
// bridge every object gets a plain wrapper (BindPlainScriptingWrapper).
ScriptingObjectPtr ScriptingWrapperFor(Object* object);
// Binds a new wrapper of the managed Object class to the object under the object-registry lock, unless it
// got one meanwhile; the object's wrapper.
ScriptingObjectPtr BindPlainScriptingWrapper(Object& object);

// Class queries.
const char* GetClassName(ScriptingClassPtr klass);
const char* GetClassNamespace(ScriptingClassPtr klass);
// Whether the class is the base or derives from it (interfaces count; every class derives from
// System.Object); false when either is null.
bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
// The class a managed System.Type object stands for; null for null and for other objects.
ScriptingClassPtr GetClassFromTypeObject(ScriptingObjectPtr type);
// "GetRequiredComponents" of the managed attribute helper: the required types in declaration order. None
// without a bridge.
std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass);
// "GetParentTypeDisallowingMultipleInclusion" of the attribute helper, or null (always null without a
// bridge).
ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);
// The managed API class bound to an engine class ID, or null; the managed base class of script behaviours.
// Null without a bridge.
ScriptingClassPtr GetManagedClassForClassID(int classID);
ScriptingClassPtr GetBaseBehaviourClass();

// Raises "OrvexException" with the formatted message (cut to 5119 bytes) into the calling script; does
// not return. Native code between here and the script must hold nothing that unwinding would leak.
[[noreturn]] void RaiseManagedException(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Scripting

// Script assets and script behaviours as the object model uses them (adding components by script class,
// destroying script components, queries by script, the execution order). Until their classes are written,
// the script-side state of script assets (class 115) and script behaviours (class 114) is kept here by
// instance ID; runtime instance IDs are never reused, so an entry is never answered for another object.
namespace Scripting {

// The "m_ExecutionOrder" of the script that the behaviour runs; 0 when none was set.
int GetScriptExecutionOrder(Object& behaviour);
void SetScriptExecutionOrder(Object& behaviour, int executionOrder);

// The script asset whose class has that name / whose class is the class, or null; nothing is loaded or
// created. Registering null forgets the name / class.
Object* FindScriptByClassName(const std::string& className);
void RegisterScriptForClassName(const std::string& className, Object* script);
Object* FindScriptForClass(ScriptingClassPtr klass);
void RegisterScriptForClass(ScriptingClassPtr klass, Object* script);

// The check code of a script asset: 0 a usable behaviour, -1 not compiled yet, -3 the file name does not
// match the class, -4 abstract, -5 an interface, -6 generic, anything else not a behaviour.
struct ScriptAssetInfo {
  ScriptingClassPtr klass = nullptr;
  int scriptCheck = -1;
  bool isEditorScript = false;
};
void SetScriptAssetInfo(Object& script, const ScriptAssetInfo& info);
int GetScriptCheck(Object& script);
ScriptingClassPtr GetScriptAssetClass(Object& script);
bool IsEditorScript(Object& script);
// A new script asset for a class that has none, made at run time and findable by class afterwards.
Object* CreateScriptAssetForClass(ScriptingClassPtr klass);

Object* GetScriptBehaviourScript(Object& behaviour);
// The managed class of its script, or null.
ScriptingClassPtr GetScriptBehaviourClass(Object& behaviour);
std::string GetScriptClassName(Object& behaviour);
// Namespace, ".", class name; the class name alone without a namespace; empty without a script.
std::string GetScriptFullClassName(Object& behaviour);
bool IsScriptBehaviourBeingDestroyed(Object& behaviour);
void SetScriptBehaviourBeingDestroyed(Object& behaviour, bool destroying);
// Gives the behaviour the script and creates its script instance.
void SetScript(Object& behaviour, Object* script);
// Null clears the script; otherwise the class's script asset is given when it is usable, else reported.
void SetScriptClass(Object& behaviour, ScriptingClassPtr klass);

}  // namespace Scripting
