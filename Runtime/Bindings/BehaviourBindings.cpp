#include "Runtime/Bindings/BehaviourBindings.h"

#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Objects/Behaviour.h"
#include "ScriptingApi/Core/Behaviour.h"

using BindingsInternal::Receiver;

namespace BehaviourBindings {

bool get_enabled(OrvexEngine::Behaviour* self) {
  return Receiver<::Behaviour>(self).GetEnabled();
}

void set_enabled(OrvexEngine::Behaviour* self, bool value) {
  Receiver<::Behaviour>(self).SetEnabled(value);
}

bool get_isActiveAndEnabled(OrvexEngine::Behaviour* self) {
  ::Behaviour& behaviour = Receiver<::Behaviour>(self);
  const Orvex::GameObject* gameObject = behaviour.GetGameObject();
  return behaviour.GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

}  // namespace BehaviourBindings
