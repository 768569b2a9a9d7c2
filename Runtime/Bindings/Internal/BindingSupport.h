#pragma once

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

// What the binding units share: receivers, the game object of a component and wrappers of results.
namespace BindingsInternal {

// The engine object of class T behind the receiver; System.NullReferenceException when it is missing,
// destroyed or of another class.
template <class T>
T& Receiver(zemra::Object* wrapper) {
  return *Scripting::ScriptingWrapperToObjectChecked<T>(wrapper);
}

// The game object of a component; OrvexException "The component is not attached to any game object!"
// when it has none.
Orvex::GameObject& GameObjectOf(Orvex::Component& component);

// The wrapper of an engine object as the managed class the call returns; null for null.
template <class Managed>
zemra::Ref<Managed> WrapperAs(::Object* object) {
  return zemra::Ref<Managed>(zemra::As<Managed>(Scripting::ScriptingWrapperFor(object)));
}

}  // namespace BindingsInternal
