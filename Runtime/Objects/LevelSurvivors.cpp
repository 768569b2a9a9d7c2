#include "Runtime/Objects/LevelSurvivors.h"

#include <set>

#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace {

// By instance ID, which is never reused, so a destroyed object can never be taken for a new one.
std::set<int>& KeptInstanceIDs() {
  static std::set<int> kept;
  return kept;
}

// The game object a component belongs to; the object itself otherwise.
Object& Representative(Object& object) {
  if (Orvex::Component* component = CastToComponent(&object)) {
    if (Orvex::GameObject* gameObject = component->GetGameObject()) return *gameObject;
  }
  return object;
}

}  // namespace

void KeepOnLevelLoad(Object& object) {
  KeptInstanceIDs().insert(Representative(object).GetInstanceID());
}

bool IsKeptOnLevelLoad(Object& object) {
  Object& representative = Representative(object);
  if (KeptInstanceIDs().count(representative.GetInstanceID()) != 0) return true;
  Orvex::GameObject* gameObject = CastToGameObject(&representative);
  const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
  for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
       parent = parent->GetParent()) {
    const Orvex::GameObject* above = parent->GetGameObject();
    if (above != nullptr && KeptInstanceIDs().count(above->GetInstanceID()) != 0) return true;
  }
  return false;
}
