#pragma once

#include <initializer_list>
#include <string>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"

class Object;
namespace Orvex {
class Component;
class GameObject;
}  // namespace Orvex

// The one path by which components are added to game objects: a recursive check decides whether the
// component may be added and lists everything to add in dependency order (required components first);
// only then is anything produced. Every refusal is a message in the caller's error string, which may be
// null: the checks then refuse silently.

// One component to add: a native class, or the script behaviour class (114) with a managed class.
struct ComponentAddEntry {
  int classID;
  ScriptingClassPtr scriptClass;
};
// Lives for one add call, in temporary memory.
using ComponentAddList = DynamicArray<ComponentAddEntry>;

// Checks, then adds; returns the component asked for (required ones are added before it), or null.
Orvex::Component* AddComponent(Orvex::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                               std::string* error);
// An engine class name (with or without the "OrvexEngine." prefix) or the class name of a script.
Orvex::Component* AddComponentByName(Orvex::GameObject& gameObject, const char* name, std::string* error);
// Each name in turn until the end or a null name; a failure is reported and the next name still tried.
void AddComponentsByName(Orvex::GameObject& gameObject, std::initializer_list<const char*> names);

// A new active game object with a runtime instance ID, the name and the named components.
Orvex::GameObject& CreateGameObject(const std::string& name, std::initializer_list<const char*> components);
// The same with hide flags, activated only when activate is 1.
Orvex::GameObject& CreateGameObjectWithHideFlags(const std::string& name, int activate, int hideFlags,
                                                 std::initializer_list<const char*> components);

// The recursive check. toAdd collects what will be produced, in production order; pending holds every
// class the check has started on in this call, judged as if already present.
bool CanAddComponent(Orvex::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                     ComponentAddList& toAdd, ComponentAddList& pending, std::string* error);
// Produces, resets and attaches one component without the checks (the transform repair uses it).
Orvex::Component* AddComponentUnchecked(Orvex::GameObject& gameObject, int classID,
                                        ScriptingClassPtr scriptClass, Object* scriptAsset,
                                        std::string* error);
// True unless the class is abstract; then the error lists its concrete subclasses.
bool RequireConcreteClass(Orvex::GameObject& gameObject, int classID, std::string* error);
// False when a script of a class that disallows multiple inclusion is already on the game object; then
// disallowing is that class and existing the class of the script found.
bool CheckDisallowMultiple(Orvex::GameObject& gameObject, ScriptingClassPtr scriptClass,
                           ScriptingClassPtr& disallowing, ScriptingClassPtr& existing);
ScriptingClassPtr GetDisallowingScriptClass(ScriptingClassPtr scriptClass);
// The component's script class (or the managed class bound to its class ID) is the class or derives from it.
bool IsComponentOfScriptClass(Orvex::Component* component, ScriptingClassPtr klass);
// The object when it is a script behaviour (class 114 or derived), else null.
Orvex::Component* CastToScriptBehaviour(Object* object);
