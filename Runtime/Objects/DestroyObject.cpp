#include "Runtime/Objects/DestroyObject.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Utilities/TempHashSet.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/Transform.h"

namespace {

constexpr char kDestroyedMultipleTimes[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or "
    "OnDestroy.";
constexpr char kGameObjectBeingActivated[] =
    "Cannot destroy GameObject while it is being activated or deactivated.";

class RegistryLock {
 public:
  RegistryLock() { Object::LockObjectRegistry(); }
  ~RegistryLock() { Object::UnlockObjectRegistry(); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
};

using DeletionArray = DynamicArray<Object*>;

bool IsScriptBehaviour(const Object& object) {
  return Object::IsDerivedFrom(object.GetClassID(), ClassID::ScriptBehaviour);
}

// Every refusal is an error with the call site's line and the object concerned (0 for none).
#define DESTROY_ERROR(message, contextInstanceID) ORVEX_LOG_REPORT(message, kModeError, contextInstanceID)

void MakeUnpersistentBeforeDeletion(Object& object) {
  if (object.IsPersistent()) GetPersistentManagerPtr()->MakeObjectUnpersistent(object.GetInstanceID(), 1);
}

// Unregisters and frees every entry while the registry lock is held. An object listed twice (a corrupt
// component or child list, a repeated ID) is deleted once.
void DeleteObjects(DeletionArray& objects) {
  TempHashSet<Object*> deleted(objects.size());
  RegistryLock lock;
  for (Object* object : objects) {
    if (object == nullptr || !deleted.Insert(object)) continue;
    object->UnregisterObject();
    object->DestructAndFree();
  }
}

// Depth first from the game object: each one not being activated is told, counted with its components,
// and its children follow. One already told (a tree that reaches it twice) is not told again. The
// components' callbacks may destroy an ancestor, and this game object with it: the walk then ends.
void AnnounceDestruction(Orvex::GameObject& gameObject, size_t& count) {
  if (gameObject.IsActivating()) {
    DESTROY_ERROR(kGameObjectBeingActivated, gameObject.GetInstanceID());
    return;
  }
  if (gameObject.IsDestroying()) return;
  const DestructionWatch watch(gameObject);
  gameObject.WillDestroyGameObject();
  if (watch.Destroyed()) return;
  count += static_cast<size_t>(gameObject.GetComponentCount()) + 1;
  Transform* transform = gameObject.GetTransform();
  for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i) {
    Transform* child = transform->GetChild(i);
    if (Orvex::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr)
      AnnounceDestruction(*childObject, count);
    if (watch.Destroyed()) return;
  }
}

// Children first, then the game object's components in list order, then the game object. A game object
// whose own activation pass is still running further up the stack stays, with its subtree, detached from
// the tree being deleted: its pass still walks its children. The array grows when handlers of the
// announce step added objects, so nothing is left out or written past its end.
void CollectForDeletion(Orvex::GameObject& gameObject, DeletionArray& objects,
                        TempHashSet<Orvex::GameObject*>& visited) {
  if (!visited.Insert(&gameObject)) return;
  Transform* transform = gameObject.GetTransform();
  if (gameObject.IsActivating()) {
    if (transform != nullptr) {
      transform->RemoveFromParent(1);
      transform->SetParentInternal(nullptr);
    }
    DESTROY_ERROR(kGameObjectBeingActivated, gameObject.GetInstanceID());
    return;
  }
  for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i) {
    Transform* child = transform->GetChild(i);
    if (Orvex::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr)
      CollectForDeletion(*childObject, objects, visited);
  }
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    if (Orvex::Component* component = gameObject.GetComponentAtIndex(i)) {
      MakeUnpersistentBeforeDeletion(*component);
      objects.push_back(component);
    }
  }
  MakeUnpersistentBeforeDeletion(gameObject);
  objects.push_back(&gameObject);
}

void DestroyComponentImmediate(Orvex::Component& component, bool skipDependencyCheck) {
  const int componentID = component.GetInstanceID();
  const DestructionWatch watch(component);
  if (IsScriptBehaviour(component) && Scripting::IsScriptBehaviourBeingDestroyed(component)) {
    DESTROY_ERROR(kDestroyedMultipleTimes, 0);
    return;
  }
  Orvex::GameObject* gameObject = component.GetGameObject();
  if (gameObject == nullptr) {
    component.WillDestroyComponent();
    if (!watch.Destroyed()) Object::DestroySingleObject(&component);
    return;
  }
  if (GetDisableImmediateDestruction()) {
    DESTROY_ERROR(
        "Destroying components immediately is not permitted during physics trigger/contact, animation event "
        "callbacks or OnValidate. You must use Destroy instead.",
        componentID);
    return;
  }
  if (gameObject->IsDestroying()) {
    DESTROY_ERROR(kDestroyedMultipleTimes, 0);
    return;
  }
  if (gameObject->IsActivating()) {
    DESTROY_ERROR("Cannot destroy Component while GameObject is being activated or deactivated.",
                  gameObject->GetInstanceID());
    return;
  }
  std::string error;
  if (!skipDependencyCheck && !CanRemoveComponent(component, &error)) {
    DESTROY_ERROR(error, componentID);
    return;
  }
  if (component.GetClassID() == ClassID::RectTransform) {
    DESTROY_ERROR(
        FormatString(
            "Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please "
            "call 'Destroy' on the game object instead. Destroying the RectTransform component is not "
            "allowed.",
            gameObject->GetName()),
        componentID);
    return;
  }

  const DestructionWatch gameObjectWatch(*gameObject);
  if (gameObject->IsActive()) {
    component.Deactivate(kWillDestroySingleComponentDeactivate);
    if (watch.Destroyed()) return;
  }
  component.WillDestroyComponent();
  if (watch.Destroyed()) return;

  // Script code above may have destroyed the game object and left the component detached.
  if (!gameObjectWatch.Destroyed()) {
    const int index = gameObject->GetComponentIndex(&component);
    if (index == -1)
      DESTROY_ERROR("Component Removing internal failure", 0);
    else
      gameObject->RemoveComponentAtIndex(index);
  }
  Object::DestroySingleObject(&component);
}

void DestroyGameObjectImmediate(Orvex::GameObject& gameObject) {
  const int instanceID = gameObject.GetInstanceID();
  if (GetDisableImmediateDestruction()) {
    DESTROY_ERROR(
        "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
        "callbacks or OnValidate. You must use Destroy instead.",
        instanceID);
    return;
  }
  if (gameObject.IsDestroying()) {
    DESTROY_ERROR(kDestroyedMultipleTimes, 0);
    return;
  }
  Transform* transform = gameObject.GetTransform();
  Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
  Orvex::GameObject* parentObject = parent != nullptr ? parent->GetGameObject() : nullptr;
  if (gameObject.IsActivating() || (parentObject != nullptr && parentObject->IsActivating())) {
    DESTROY_ERROR(kGameObjectBeingActivated, instanceID);
    return;
  }
  DestroyGameObjectHierarchy(gameObject);
}

}  // namespace

void Object::DeleteObject(Object* object) {
  if (object == nullptr) return;
  object->UnregisterObject();
  object->DestructAndFree();
}

void Object::DeleteObjectLocked(Object* object) {
  if (object == nullptr) return;
  RegistryLock lock;
  DeleteObject(object);
}

void Object::DestroySingleObject(Object* object) {
  if (object == nullptr) return;
  if (object->IsPersistent()) GetPersistentManagerPtr()->MakeObjectUnpersistent(object->GetInstanceID(), 1);
  DeleteObjectLocked(object);
}

void Object::DestroyByInstanceID(int instanceID) {
  GetPersistentManagerPtr()->MakeObjectUnpersistent(instanceID, 0);
  RegistryLock lock;
  DeleteObject(IDToPointer(instanceID));
}

void DestroyObjectImmediate(Object* object, bool skipDependencyCheck) {
  if (object == nullptr) return;
  const int classID = object->GetClassID();
  if (Object::IsDerivedFrom(classID, ClassID::Component)) {
    DestroyComponentImmediate(static_cast<Orvex::Component&>(*object), skipDependencyCheck);
  } else if (Object::IsDerivedFrom(classID, ClassID::GameObject)) {
    DestroyGameObjectImmediate(static_cast<Orvex::GameObject&>(*object));
  } else if (Object::IsDerivedFrom(classID, ClassID::AssetBundle)) {
    DESTROY_ERROR(
        "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset "
        "bundle.",
        object->GetInstanceID());
  } else {
    Object::DestroySingleObject(object);
  }
}

bool CanRemoveComponent(Orvex::Component& component, std::string* error) {
  Orvex::GameObject* gameObject = component.GetGameObject();
  if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1) return false;
  if (component.GetClassID() == ClassID::Transform) {
    if (error != nullptr) {
      *error = FormatString(
          "Can't destroy Transform component of '%s'. If you want to destroy the game object, "
          "please call 'Destroy' on the game object instead. Destroying the transform component is "
          "not allowed.",
          gameObject->GetName());
    }
    return false;
  }

  const int classID = component.GetClassID();
  ScriptingClassPtr scriptClass =
      IsScriptBehaviour(component) ? Scripting::GetScriptBehaviourClass(component) : nullptr;
  std::string dependants;
  int sameKindCount = 0;
  for (int i = 0; i < gameObject->GetComponentCount(); ++i) {
    const int otherClassID = gameObject->GetComponentClassIDAtIndex(i);
    if (ComponentRequirements::GetRequiredClasses(otherClassID).count(classID) != 0) {
      if (!dependants.empty()) dependants += ", ";
      dependants += Object::ClassIDToString(otherClassID);
    }
    // Script components are of the same kind when they run the same script class.
    bool sameKind = otherClassID == classID;
    if (sameKind && classID == ClassID::ScriptBehaviour && scriptClass != nullptr) {
      Orvex::Component* other = gameObject->GetComponentAtIndex(i);
      sameKind = other != nullptr && Scripting::GetScriptBehaviourClass(*other) == scriptClass;
    }
    sameKindCount += sameKind ? 1 : 0;
  }
  if (!dependants.empty() && sameKindCount < 2) {
    if (error != nullptr) {
      *error = FormatString("Can't remove %s because %s depends on it",
                            GetComponentDisplayName(component).c_str(), dependants.c_str());
    }
    return false;
  }
  if (error != nullptr) error->clear();
  return true;
}

std::string GetComponentDisplayName(Orvex::Component& component) {
  if (IsScriptBehaviour(component)) return Scripting::GetScriptClassName(component) + " (Script)";
  return component.GetClassName();
}

// Deactivation, the announcement and leaving the parent call out to handlers that may destroy an ancestor,
// and with it this game object: the destruction then stops, the ancestor's having taken the tree.
void DestroyGameObjectHierarchy(Orvex::GameObject& gameObject) {
  const DestructionWatch watch(gameObject);
  gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
  if (watch.Destroyed()) return;
  size_t count = 0;
  AnnounceDestruction(gameObject, count);
  if (watch.Destroyed()) return;
  if (Transform* transform = gameObject.GetTransform()) transform->RemoveFromParent(1);
  if (watch.Destroyed()) return;

  DeletionArray objects(kMemGarbageCollector);
  objects.reserve(count);
  TempHashSet<Orvex::GameObject*> visited(count);
  CollectForDeletion(gameObject, objects, visited);
  DeleteObjects(objects);
}

void DestroyObjectsByInstanceID(const int* instanceIDs, int count) {
  if (instanceIDs == nullptr || count <= 0) return;
  DeletionArray objects(kMemGarbageCollector);
  objects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    objects.push_back(Object::IDToPointer(instanceIDs[i]));
  DeleteObjects(objects);
}

void InstanceIDToSerializedIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier) {
  GetPersistentManagerPtr()->InstanceIDToSerializedIdentifier(instanceID, identifier);
}

void SerializedIdentifierToInstanceID(int fileIndex, const LocalSerializedObjectIdentifier& identifier,
                                      int& instanceID) {
  GetPersistentManagerPtr()->SerializedIdentifierToInstanceID(fileIndex, identifier, instanceID);
}

Object* ReadObjectFromPersistentManager(int instanceID) {
  if (instanceID <= 0) return nullptr;  // runtime objects are never loaded
  PersistentManagerInterface* manager = GetPersistentManagerPtr();
  return manager != nullptr ? manager->LoadObject(instanceID) : nullptr;
}
