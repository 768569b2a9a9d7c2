#pragma once

#include "Runtime/Objects/ScriptingBridgeInterface.h"

namespace Orvex {
class GameObject;
}  // namespace Orvex

// The native operations behind the managed game-object API: creating a game object and adding
// components by class name or by managed type. Refusals never reach the script as exceptions: the script
// gets null and the reason goes to the log.

// An active game object with a transform, named "New Game Object" when the name is null.
Orvex::GameObject* ScriptCreateGameObject(const char* name);
// The wrapper of the new component, or null with the refusal logged.
ScriptingObjectPtr ScriptAddComponentByName(Orvex::GameObject* gameObject, const char* className);
// A script class becomes a script component (its script asset is made when it has none); any other managed
// class the engine class of the same name. A type that names no class gives null silently.
ScriptingObjectPtr ScriptAddComponentWithType(Orvex::GameObject* gameObject, ScriptingObjectPtr type);
