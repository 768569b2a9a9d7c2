#include "Runtime/Bindings/Internal/BindingSupport.h"

namespace BindingsInternal {

Orvex::GameObject& GameObjectOf(Orvex::Component& component) {
  Orvex::GameObject* gameObject = component.GetGameObject();
  if (gameObject == nullptr)
    Scripting::RaiseManagedException("The component is not attached to any game object!");
  return *gameObject;
}

}  // namespace BindingsInternal
