// The transform's life cycle, serialized form, change notification and hierarchy. The spatial queries and
// the world-matrix cache are in TransformSpatial.cpp.
#include "Runtime/Objects/Transform.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/RectTransform.h"
#include "Runtime/Objects/TransformInternal.h"

// Errors name the object concerned by its instance ID and carry their call site's line.
#define TRANSFORM_ERROR(message, instanceID) ORVEX_LOG_REPORT(message, kModeError, instanceID)

namespace {

constexpr uint32_t kTransformValueMetaFlags = 0x800;
constexpr uint32_t kFatherMetaFlags = 0x10001;
constexpr int kMaxPathSearchDepth = 2000;

// Path searches nest through absolute look-ups and ".." steps, so their depth is counted process-wide.
int g_PathSearchDepth = 0;

// Bumped whenever a transform hands a message to a game object, so a walk over children checks whether a
// receiver destroyed the walker only when a receiver actually ran.
uint32_t g_MessagesSent = 0;

// The children array as the transfers see it: a "vector" of "PPtr<Transform>" held in the labelled array.
class ChildLinks {
 public:
  using value_type = TaggedPtr<Transform>;

  explicit ChildLinks(Transform::ChildList& children) : m_Children(children) {}

  static const char* GetTypeString() { return "vector"; }
  static constexpr int kMinimumBinarySize = sizeof(int32_t);
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.TransferSTLStyleArray(*this);
  }

  size_t size() const { return m_Children.size(); }
  value_type* begin() { return m_Children.begin(); }
  value_type* end() { return m_Children.end(); }
  void clear() { m_Children.clear(); }
  // The count was checked against the bytes left before this is called.
  void resize(size_t count) { m_Children.resize_initialized(count); }

 private:
  Transform::ChildList& m_Children;
};

void EraseChildAt(Transform::ChildList& children, size_t index) {
  std::copy(children.begin() + index + 1, children.end(), children.begin() + index);
  children.pop_back();
}

// Tells the game object of the transform with that ID, if both still exist, that its children changed.
void SendChildrenChanged(int transformID) {
  auto* transform = static_cast<Transform*>(Object::IDToPointer(transformID));
  GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
  if (gameObject == nullptr) return;
  MessageData none;
  ++g_MessagesSent;
  gameObject->SendMessageAny(kTransformChildrenChanged, none);
}

// A child entry is followed only while the child names the walker as its parent. Loading makes every
// hierarchy agree with that before anything walks it; following only true parent-child pairs also keeps a
// walk finite over links nobody has checked yet (a transform listing itself or its parent as a child).
Transform* LinkedChild(const Transform& parent, int index) {
  Transform* child = parent.GetChild(index);
  return child != nullptr && child->GetParent() == &parent ? child : nullptr;
}

// Visits the children in sibling order. The count is read again at every step and the walk ends when a
// receiver destroyed the parent, since receivers of the messages sent on the way may change the tree.
template <class Visit>
void VisitChildren(Transform& parent, Visit&& visit) {
  const DestructionWatch watch(parent);
  for (int i = 0; i < parent.GetChildrenCount(); ++i) {
    Transform* child = LinkedChild(parent, i);
    if (child == nullptr) continue;
    const uint32_t sentBefore = g_MessagesSent;
    visit(*child);
    if (g_MessagesSent != sentBefore && watch.Destroyed()) return;
  }
}

float FiniteOrZero(float value) {
  return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

Transform::Transform(MemLabel label, ObjectCreationMode /*mode*/) : Component(label) {
  m_LocalRotation = Quaternionf::identity;
  m_LocalPosition = Vector3f::zero;
  m_LocalScale = Vector3f::zero;
  m_CachedLocalToWorld.SetIdentity();
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformValueMetaFlags);
  transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformValueMetaFlags);
  transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformValueMetaFlags);
  if constexpr (TransferFunction::IsReading()) RecalculateTransformType();
  if ((transfer.GetOptions() & kSkipComponentLinks) != 0) return;
  ChildLinks children(m_Children);
  transfer.Transfer(children, "m_Children", kComponentLinkMetaFlags);
  transfer.Transfer(m_Father, "m_Father", kFatherMetaFlags);
}
ORVEX_IMPLEMENT_TRANSFER(Transform)

void Transform::Reset() {
  Super::Reset();
  m_LocalRotation = Quaternionf::identity;
  m_LocalPosition = Vector3f::zero;
  m_LocalScale = Vector3f::one;
  RecalculateTransformType();
  m_CacheValid = false;
  m_HasChanged = true;
  if (GetGameObject() != nullptr) SendTransformChanged(kChangedTRS);
}

void Transform::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  const bool loaded = (awakeMode & kAwakeFromFile) != 0;
  // Only loaded data can link parents into a loop: everything else goes through SetParent.
  if (loaded) BreakParentCycle();
  MarkHierarchyChanged();
  if (loaded) return;  // loading announces nothing
  RecalculateTransformType();
  SendTransformChanged(kTransformLoaded | kChangedTRS);
}

int Transform::GetSupportedMessages() {
  GameObject* gameObject = GetGameObject();
  return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged) ? int(kScaleChanged) : 0;
}

void Transform::SupportedMessagesDidChange(int mask) {
  m_WantsChangeMessage = static_cast<uint8_t>(mask & kScaleChanged);
}

void Transform::RecalculateTransformType() {
  m_InternalTransformType = static_cast<uint8_t>(TransformInternal::ClassifyScale(m_LocalScale));
}

// --- Change notification -------------------------------------------------------------------------------

void Transform::SendTransformChanged(uint32_t mask) {
  ORVEX_ASSERT_MAIN_THREAD();
  const uint32_t pending = m_PendingChangeMask;
  m_PendingChangeMask = 0;
  m_CacheValid = false;
  m_HasChanged = true;

  const uint32_t combined = mask | pending;
  const uint32_t own = pending != 0 ? combined & ~uint32_t(kChangedByAncestor) : combined;
  // Only game objects that asked for "OnTransformChanged", or whose parent changed, are told anything.
  if ((m_WantsChangeMessage != 0 || (own & kParentChanged) != 0) && !AnnounceToGameObject(own)) return;

  const uint32_t childMask = combined | kChangedByAncestor | kPositionChanged;
  VisitChildren(*this, [childMask](Transform& child) { child.SendTransformChanged(childMask); });
}

bool Transform::AnnounceToGameObject(uint32_t mask) {
  GameObject* gameObject = GetGameObject();
  if (gameObject == nullptr) return true;
  const DestructionWatch watch(*this);
  ++g_MessagesSent;
  if (m_WantsChangeMessage != 0) {
    MessageData changed = MessageData::With(static_cast<int>(mask), kIntParameter);
    gameObject->SendMessageAny(kTransformChanged, changed);
    if (watch.Destroyed()) return false;
  }
  if ((mask & (kParentChanged | kSiblingOrderChanged)) == 0) return true;
  gameObject->UpdateActiveAfterParentChange();
  if (watch.Destroyed()) return false;
  MessageData none;
  gameObject->SendMessageAny(kTransformParentChanged, none);
  return !watch.Destroyed();
}

// With a stack of its own rather than recursion: a loaded hierarchy may be as deep as its file is long.
// Nothing is sent, so the order of the visits does not matter.
void Transform::MarkHierarchyChanged() {
  m_CacheValid = false;
  m_HasChanged = true;
  if (m_Children.empty()) return;
  DynamicArray<Transform*> parents(kMemTempAlloc);
  parents.push_back(this);
  while (!parents.empty()) {
    Transform* parent = parents.back();
    parents.pop_back();
    for (int i = 0; i < parent->GetChildrenCount(); ++i) {
      Transform* child = LinkedChild(*parent, i);
      if (child == nullptr) continue;
      child->m_CacheValid = false;
      child->m_HasChanged = true;
      if (!child->m_Children.empty()) parents.push_back(child);
    }
  }
}

void Transform::SendPendingTransformChanged() {
  if (m_PendingChangeMask != 0) {
    SendTransformChanged(m_PendingChangeMask);
    return;
  }
  VisitChildren(*this, [](Transform& child) { child.SendPendingTransformChanged(); });
}

bool Transform::SendToGameObject(const MessageIdentifier& message, MessageData& data) {
  GameObject* gameObject = GetGameObject();
  if (gameObject == nullptr) return true;
  const DestructionWatch watch(*this);
  ++g_MessagesSent;
  gameObject->SendMessageAny(message, data);
  return !watch.Destroyed();
}

void Transform::SendBeforeParentChanged() {
  MessageData none;
  if (!SendToGameObject(kBeforeTransformParentChanged, none)) return;
  VisitChildren(*this, [](Transform& child) { child.SendBeforeParentChanged(); });
}

void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data) {
  if (!SendToGameObject(message, data)) return;
  VisitChildren(*this,
                [&message, &data](Transform& child) { child.BroadcastMessageToHierarchy(message, data); });
}

// --- Hierarchy -----------------------------------------------------------------------------------------

bool Transform::SetParent(Transform* newParent, int options) {
  ORVEX_ASSERT_MAIN_THREAD();
  GameObject* gameObject = GetGameObject();
  GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObject() : nullptr;
  if ((gameObject != nullptr && gameObject->IsDestroying()) ||
      (newParentObject != nullptr && newParentObject->IsDestroying()))
    return false;
  Transform* oldParent = GetParent();
  GameObject* oldParentObject = oldParent != nullptr ? oldParent->GetGameObject() : nullptr;
  if ((oldParentObject != nullptr && oldParentObject->IsActivating()) ||
      (newParentObject != nullptr && newParentObject->IsActivating())) {
    TRANSFORM_ERROR("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                    GetInstanceID());
    return false;
  }
  if (newParent != nullptr && newParent->IsChildOf(*this)) return false;

  const bool linksOnly = (options & kParentLinksOnly) != 0;
  const bool keepWorld = !linksOnly && (options & kWorldPositionStays) != 0;
  const DestructionWatch watch(*this);
  const DestructionWatch newParentWatch(newParent);
  const int newParentID = newParent != nullptr ? newParent->GetInstanceID() : 0;
  if (!linksOnly) {
    SendBeforeParentChanged();
    // Receivers may have destroyed either transform or changed the tree: check again.
    if (watch.Destroyed() || newParentWatch.Destroyed()) return false;
    if (newParent != nullptr && newParent->IsChildOf(*this)) return false;
    oldParent = GetParent();
  }

  Vector3f worldPosition = Vector3f::zero;
  Quaternionf worldRotation = Quaternionf::identity;
  Matrix3x3f worldLinear;
  if (keepWorld) {
    GetPositionAndRotation(worldPosition, worldRotation);
    worldLinear = GetWorldLinearMatrix();
  }
  auto* rectTransform =
      GetClassIDVirtual() == ClassID::RectTransform ? static_cast<UI::RectTransform*>(this) : nullptr;
  Vector3f layoutPosition = Vector3f::zero;
  Vector4f layoutRect(0.0f, 0.0f, 0.0f, 0.0f);
  if (rectTransform != nullptr) rectTransform->SaveLayoutForReparent(layoutPosition, layoutRect);

  const int oldParentID = oldParent != nullptr ? oldParent->GetInstanceID() : 0;
  if (oldParent != nullptr) oldParent->RemoveChild(this);
  if (newParent != nullptr) newParent->m_Children.push_back(this);
  m_Father = newParent;

  if (!linksOnly) {
    if (keepWorld) {
      SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
      RestoreWorldScale(worldLinear);
      if (rectTransform != nullptr) rectTransform->RestoreLayoutAfterReparent(layoutPosition, layoutRect);
      SendTransformChanged(kParentChanged);
    } else {
      SendTransformChanged(kParentChanged | kChangedTRS);
    }
    if (oldParentID != 0) SendChildrenChanged(oldParentID);
    if (newParentID != 0) SendChildrenChanged(newParentID);
    if (watch.Destroyed()) return true;
  }
  MarkHierarchyChanged();
  return true;
}

void Transform::RemoveFromParent(int mode) {
  if (GetParent() == nullptr) return;
  const bool announce = mode == 1 && GetGameObject() != nullptr;
  if (announce) {
    const DestructionWatch watch(*this);
    SendBeforeParentChanged();
    if (watch.Destroyed()) return;
  }
  // A receiver may have moved the transform meanwhile: the parent is read again.
  Transform* parent = GetParent();
  if (parent == nullptr) return;
  ChildList& siblings = parent->m_Children;
  if (!siblings.empty() && siblings.back().Get() == this)
    siblings.pop_back();
  else
    parent->RemoveChild(this);
  if (!announce) return;
  const int parentID = parent->GetInstanceID();
  SendTransformChanged(kParentChanged);
  SendChildrenChanged(parentID);
}

void Transform::RemoveChild(Transform* child) {
  TaggedPtr<Transform>* slot = FindChildSlot(child);
  if (slot != m_Children.end()) EraseChildAt(m_Children, static_cast<size_t>(slot - m_Children.begin()));
}

void Transform::SetAsFirstSibling() {
  Transform* parent = GetParent();
  if (parent == nullptr) return;
  ChildList& siblings = parent->m_Children;
  if (siblings.size() < 2 || siblings[0].Get() == this) return;
  TaggedPtr<Transform>* slot = parent->FindChildSlot(this);
  if (slot == siblings.end()) return;
  std::rotate(siblings.begin(), slot, slot + 1);
  SendTransformChanged(kSiblingOrderChanged);
}

void Transform::DetachChildren() {
  const DestructionWatch watch(*this);
  while (!watch.Destroyed() && GetChildrenCount() > 0) {
    Transform* child = GetChild(0);
    if (child == nullptr) {
      EraseChildAt(m_Children, 0);  // a link to nothing has nothing to detach
      continue;
    }
    if (!child->SetParent(nullptr, kWorldPositionStays)) return;
  }
}

TaggedPtr<Transform>* Transform::FindChildSlot(const Transform* child) {
  for (TaggedPtr<Transform>& slot : m_Children) {
    if (slot.Get() == child) return &slot;
  }
  return m_Children.end();
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent()) {
    if (walk == &other) return true;
  }
  return false;
}

int Transform::GetDepth() const {
  int depth = 0;
  for (const Transform* walk = GetParent(); walk != nullptr; walk = walk->GetParent())
    ++depth;
  return depth;
}

// --- Loaded data ---------------------------------------------------------------------------------------

// Floyd's walk up the parent chain: the fast walker reaches this transform again when the chain loops
// through it; the two walkers meet when it loops above it. Either way one member of the loop is cut from
// its parent, so the walks over parents and children that every query makes come to an end.
void Transform::BreakParentCycle() {
  Transform* slow = this;
  Transform* fast = this;
  for (;;) {
    for (int step = 0; step < 2; ++step) {
      fast = fast->GetParent();
      if (fast == nullptr) return;
      if (fast == this) {
        DetachFromParentCycle();
        return;
      }
    }
    slow = slow->GetParent();
    if (slow == fast) {
      fast->DetachFromParentCycle();
      return;
    }
  }
}

void Transform::DetachFromParentCycle() {
  const std::string message =
      FormatString("Transform '%s' is its own ancestor; it was detached from its parent.", GetName());
  TRANSFORM_ERROR(message, GetInstanceID());
  if (Transform* parent = GetParent()) parent->RemoveChild(this);
  m_Father = nullptr;
}

// The transform's own values and links are repaired before the component's check: that check may attach
// the transform to its game object, which wakes it, and a woken transform walks its children.
void Transform::CheckConsistency() {
  for (int i = 0; i < 4; ++i)
    m_LocalRotation[i] = FiniteOrZero(m_LocalRotation[i]);
  for (int i = 0; i < 3; ++i) {
    m_LocalPosition[i] = FiniteOrZero(m_LocalPosition[i]);
    m_LocalScale[i] = FiniteOrZero(m_LocalScale[i]);
  }
  m_LocalRotation = TransformInternal::NormalizeSafe(m_LocalRotation);

  BreakParentCycle();
  Transform* parent = GetParent();
  if (parent != nullptr && parent->FindChildSlot(this) == parent->m_Children.end())
    parent->m_Children.push_back(this);
  RepairChildLinks();
  Super::CheckConsistency();
}

void Transform::DetachIfWithoutGameObject() {
  if (GetGameObject() != nullptr || (GetParent() == nullptr && m_Children.empty())) return;
  const std::string message = FormatString(
      "Transform %d belongs to no game object; it was taken out of its hierarchy.", GetInstanceID());
  TRANSFORM_ERROR(message, GetInstanceID());
  if (Transform* parent = GetParent()) parent->RemoveChild(this);
  m_Father = nullptr;
  for (int i = 0; i < GetChildrenCount(); ++i) {
    if (Transform* child = LinkedChild(*this, i)) child->m_Father = nullptr;
  }
  m_Children.clear();
}

void Transform::RepairChildLinks() {
  for (size_t i = 0; i < m_Children.size();) {
    Transform* child = m_Children[i].Get();
    if (child == nullptr) {
      TRANSFORM_ERROR("CheckConsistency: Transform child can't be loaded", GetInstanceID());
      EraseChildAt(m_Children, i);
      continue;
    }
    if (child->GetParent() != this) {
      EraseChildAt(m_Children, i);
      TRANSFORM_ERROR("CheckConsistency: Transform child has another parent", child->GetInstanceID());
      continue;
    }
    bool removedDuplicates = false;
    for (size_t j = i + 1; j < m_Children.size();) {
      if (m_Children[j].Get() == child) {
        EraseChildAt(m_Children, j);
        removedDuplicates = true;
      } else {
        ++j;
      }
    }
    if (removedDuplicates) {
      TRANSFORM_ERROR(
          "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
          "from parent",
          child->GetInstanceID());
    }
    ++i;
  }
}

// --- Paths ---------------------------------------------------------------------------------------------

namespace {

class PathSearchDepth {
 public:
  PathSearchDepth() { ++g_PathSearchDepth; }
  ~PathSearchDepth() { --g_PathSearchDepth; }
  PathSearchDepth(const PathSearchDepth&) = delete;
  PathSearchDepth& operator=(const PathSearchDepth&) = delete;
  bool TooDeep() const { return g_PathSearchDepth > kMaxPathSearchDepth; }
};

}  // namespace

Transform* Transform::FindChildByPath(std::string_view path) {
  const PathSearchDepth depth;
  if (depth.TooDeep()) return nullptr;
  if (path.empty()) return this;
  if (path.substr(0, 2) == "..") {
    if (path.size() == 2) return GetParent();
    if (path[2] == '/') {
      Transform* parent = GetParent();
      return parent != nullptr ? parent->FindChildByPath(path.substr(3)) : nullptr;
    }
  }
  if (path[0] == '/') return GameObject::FindByPath(path);

  const size_t slash = path.find('/');
  const std::string_view name = path.substr(0, slash);
  for (int i = 0; i < GetChildrenCount(); ++i) {
    Transform* child = GetChild(i);
    if (child == nullptr || name != child->GetName()) continue;
    if (slash == std::string_view::npos) return child;
    // A namesake whose subtree lacks the rest does not end the search: the next one is tried.
    if (Transform* found = child->FindChildByPath(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

namespace Orvex {

Transform* GameObject::FindByPath(std::string_view path) {
  const bool absolute = !path.empty() && path[0] == '/';
  if (absolute) path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view name = path.substr(0, slash);

  for (const ActiveList list : {kActiveTaggedList, kActiveUntaggedList}) {
    for (GameObject& candidate : GetActiveGameObjects(list)) {
      if (name != candidate.GetName()) continue;
      Transform* transform = candidate.GetTransform();
      if (transform == nullptr || (absolute && transform->GetParent() != nullptr)) continue;
      if (slash == std::string_view::npos) {
        if (candidate.IsActive()) return transform;
        continue;
      }
      Transform* found = transform->FindChildByPath(path.substr(slash + 1));
      GameObject* foundObject = found != nullptr ? found->GetGameObject() : nullptr;
      if (foundObject != nullptr && foundObject->IsActive()) return found;
    }
  }
  return nullptr;
}

}  // namespace Orvex
