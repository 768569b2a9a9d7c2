// The repair of a loaded game object: components that cannot be loaded, that belong to another game
// object or that lost their link back, and the rule that a game object has exactly one transform, first.
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RectTransform.h"

namespace Orvex {

namespace {

constexpr int kHideFlagsOfForeignComponent = 13;

}  // namespace

// The transform repair is forced even on a persistent game object: a second transform left in the list is
// deleted with the game object, while its parent and children keep their links to it.
void GameObject::CheckConsistency() {
  Super::CheckConsistency();
  RepairComponentList();
  EnsureUniqueTransformFirst(false, true);
}

void GameObject::RepairComponentList() {
  const int instanceID = GetInstanceID();
  for (int i = 0; i < GetComponentCount();) {
    if (IsObjectAvailable(m_Component[static_cast<size_t>(i)].component.GetInstanceID())) {
      ++i;
      continue;
    }
    const std::string message =
        FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                     Object::ClassIDToString(GetComponentClassIDAtIndex(i)));
    DebugLogMessage(message.c_str(), 0, "", 843, kModeError, instanceID);
    EraseComponentEntry(i);
  }
  for (ComponentPair& pair : m_Component)
    pair.component.Get();
  for (int i = 0; i < GetComponentCount();) {
    if (RepairComponentEntry(i)) ++i;
  }
}

// False when the entry was removed (the next entry now has its index).
bool GameObject::RepairComponentEntry(int index) {
  const int instanceID = GetInstanceID();
  Component* component = m_Component[static_cast<size_t>(index)].component.Get();
  if (component != nullptr && component->GetClassID() != GetComponentClassIDAtIndex(index))
    return DropEntryOfOtherClass(index, *component);
  // A component listed twice would be destroyed twice, or merged into itself as a second transform.
  if (component != nullptr && GetComponentIndex(component) < index) {
    const std::string message = std::string("Component (") + component->GetClassName() +
                                ") is listed more than once on its game object. Removing the extra entry!";
    ORVEX_LOG_REPORT(message, kModeError, instanceID);
    EraseComponentEntry(index);
    return false;
  }
  if (component == nullptr) {
    const std::string message = std::string("Failed to load component (") +
                                Object::ClassIDToString(GetComponentClassIDAtIndex(index)) +
                                ")! Removing it!";
    DebugLogMessage(message.c_str(), 0, "", 888, kModeError, instanceID);
    EraseComponentEntry(index);
    return false;
  }
  GameObject* owner = component->GetGameObject();
  if (owner == this) return true;
  if (owner != nullptr) {
    const std::string message =
        std::string("Failed to load component (") + component->GetClassName() + ")! Removing it!";
    DebugLogMessage(message.c_str(), 0, "", 882, kModeError, instanceID);
    component->SetHideFlags(kHideFlagsOfForeignComponent);
    EraseComponentEntry(index);
    return false;
  }
  component->SetGameObjectInternal(this);
  const std::string message =
      std::string("Component (") + component->GetClassName() + ") has a broken GameObject reference. Fixing!";
  DebugLogMessage(message.c_str(), 0, "", 877, kModeError, instanceID);
  return true;
}

// Messages are picked and components cast by the class an entry lists, so an entry whose component is of
// another class cannot stay. A component that names this game object loses that link with its last entry.
bool GameObject::DropEntryOfOtherClass(int index, Component& component) {
  const std::string message = std::string("Failed to load component (") + component.GetClassName() +
                              " listed as " + Object::ClassIDToString(GetComponentClassIDAtIndex(index)) +
                              ")! Removing it!";
  ORVEX_LOG_REPORT(message, kModeError, GetInstanceID());
  EraseComponentEntry(index);
  if (component.GetGameObject() == this && GetComponentIndex(&component) == -1)
    component.SetGameObjectInternal(nullptr);
  return false;
}

void GameObject::EnsureUniqueTransformFirst(bool preferPlainTransform, bool force) {
  Transform* kept = nullptr;
  int keptIndex = -1;
  bool mixedPairResolved = false;
  for (int i = 0; i < GetComponentCount();) {
    const int classID = GetComponentClassIDAtIndex(i);
    auto* transform = IsTransformClass(classID) ? static_cast<Transform*>(GetComponentAtIndex(i)) : nullptr;
    if (transform == nullptr) {
      ++i;
      continue;
    }
    if (kept == nullptr) {
      kept = transform;
      keptIndex = i++;
      continue;
    }
    // A persistent game object is an asset: only a forced repair may change it.
    if (!force && IsPersistent()) return;
    if (classID == kept->GetClassIDVirtual() || mixedPairResolved) {
      MergeTransformInto(*transform, *kept, false);
      EraseComponentEntry(i);
      Object::DestroySingleObject(transform);
      continue;
    }
    mixedPairResolved = true;
    if (kept->GetClassIDVirtual() == ClassID::RectTransform && !preferPlainTransform) {
      MergeTransformInto(*transform, *kept, true);
      EraseComponentEntry(i);
      Object::DestroySingleObject(transform);
      continue;
    }
    MergeTransformInto(*kept, *transform, true);
    EraseComponentEntry(keptIndex);
    Object::DestroySingleObject(kept);
    kept = transform;
    keptIndex = i - 1;
  }

  if (kept == nullptr) {
    DebugLogMessage("Transform component could not be found on game object. Adding one!", 0, "", 814,
                    kModeError, GetInstanceID());
    kept =
        static_cast<Transform*>(AddComponentUnchecked(*this, ClassID::Transform, nullptr, nullptr, nullptr));
    keptIndex = kept != nullptr ? GetComponentIndex(kept) : -1;
  }
  if (keptIndex > 0) SwapComponents(keptIndex, 0);
}

// The destination takes the source's place under its parent (unless it has a parent of its own), its
// children and, with the pose, its local position, rotation and scale. Loaded data may put one of the two
// below the other: a destination below the source first leaves its parent, and a source below the
// destination only leaves its own, so that neither becomes its own ancestor.
void GameObject::MergeTransformInto(Transform& source, Transform& destination, bool withPose) {
  destination.SetWantsChangeMessage(source.GetWantsChangeMessage());

  if (destination.IsChildOf(source)) {
    destination.GetParent()->RemoveChild(&destination);
    destination.SetParentInternal(nullptr);
  }
  const bool keepsOwnPlace = destination.GetParent() != nullptr || source.IsChildOf(destination);
  if (Transform* parent = source.GetParent()) {
    source.SetParentInternal(nullptr);
    Transform::ChildList& siblings = parent->GetChildrenInternal();
    for (TaggedPtr<Transform>& sibling : siblings) {
      if (sibling.Get() != &source) continue;
      if (keepsOwnPlace) {
        parent->RemoveChild(&source);
      } else {
        sibling = &destination;
        destination.SetParentInternal(parent);
      }
      break;
    }
  }

  Transform::ChildList& children = destination.GetChildrenInternal();
  for (int i = 0; i < source.GetChildrenCount(); ++i) {
    Transform* child = source.GetChild(i);
    if (child == nullptr) continue;
    bool alreadyChild = false;
    for (int j = 0; j < destination.GetChildrenCount() && !alreadyChild; ++j)
      alreadyChild = destination.GetChild(j) == child;
    if (alreadyChild) continue;
    child->SetParentInternal(&destination);
    children.push_back(child);
  }
  source.GetChildrenInternal().clear();

  if (!withPose) return;
  const Vector3f& position = source.GetLocalPosition();
  destination.SetLocalPositionWithoutNotification(position);
  destination.AddPendingChanges(kPositionChanged);
  if (destination.GetClassIDVirtual() == ClassID::RectTransform)
    static_cast<UI::RectTransform&>(destination).SetAnchoredPosition(Vector2f(position.x, position.y));
  destination.SetLocalRotationWithoutNotification(source.GetLocalRotation());
  destination.SetLocalScaleWithoutNotification(source.GetLocalScale());
  destination.AddPendingChanges(kRotationChanged | kScaleChanged);
  destination.RecalculateTransformType();
}

}  // namespace Orvex
