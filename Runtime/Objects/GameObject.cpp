#include "Runtime/Objects/GameObject.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Transform.h"

namespace Orvex {

namespace {

constexpr int kSerializedVersion = 4;
constexpr uint8_t kActiveNotComputed = 255;

// Main thread only; opened by the class's initialise hook.
ActiveGameObjectList g_ActiveGameObjects[2];

}  // namespace

void ActiveGameObjectList::Open() {
  if (IsOpen()) return;
  m_Head.previous = &m_Head;
  m_Head.next = &m_Head;
}

void ActiveGameObjectList::Close() {
  if (!IsOpen()) return;
  for (ActiveGameObjectNode* node = m_Head.next; node != &m_Head;) {
    ActiveGameObjectNode* next = node->next;
    node->previous = node->next = nullptr;
    node = next;
  }
  m_Head.previous = m_Head.next = nullptr;
}

void ActiveGameObjectList::Append(ActiveGameObjectNode& node) {
  if (!IsOpen()) return;
  node.previous = m_Head.previous;
  node.next = &m_Head;
  m_Head.previous->next = &node;
  m_Head.previous = &node;
}

void ActiveGameObjectList::Unlink(ActiveGameObjectNode& node) {
  if (!node.IsLinked()) return;
  node.previous->next = node.next;
  node.next->previous = node.previous;
  node.previous = node.next = nullptr;
}

GameObject::GameObject(MemLabel label) : EditorExtension(label) {
  m_ActiveNode.owner = this;
}

GameObject::~GameObject() {
  ActiveGameObjectList::Unlink(m_ActiveNode);
}

void GameObject::InitializeClass() {
  for (ActiveGameObjectList& list : g_ActiveGameObjects)
    list.Open();
}

void GameObject::CleanupClass() {
  for (ActiveGameObjectList& list : g_ActiveGameObjects)
    list.Close();
  CleanupMessageHandlerObjects();
}

const ActiveGameObjectList& GameObject::GetActiveGameObjects(ActiveList list) {
  return g_ActiveGameObjects[list];
}

template <class TransferFunction>
void GameObject::TransferComponents(TransferFunction& transfer) {
  // The list travels as pairs of (class ID, reference), which every transfer kind knows how to move.
  using Entry = std::pair<int32_t, TaggedPtr<Component>>;
  std::vector<Entry> entries;
  if constexpr (!TransferFunction::IsReading()) {
    entries.reserve(m_Component.size());
    for (const ComponentPair& pair : m_Component)
      entries.emplace_back(pair.classID, pair.component);
  }
  transfer.Transfer(entries, "m_Component", kComponentLinkMetaFlags);
  if constexpr (TransferFunction::IsReading()) {
    m_Component.clear_dealloc();
    m_Component.reserve(entries.size());
    for (const Entry& entry : entries)
      m_Component.push_back({entry.first, entry.second});
  } else if constexpr (TransferFunction::IsRemapping()) {
    if (!transfer.IsWritingBack()) return;
    for (size_t i = 0; i < entries.size(); ++i)
      m_Component[i].component = entries[i].second;
  }
}

template <class TransferFunction>
void GameObject::TransferName(TransferFunction& transfer) {
  std::string name;
  if constexpr (TransferFunction::IsWriting()) name = m_Name.c_str();
  transfer.Transfer(name, "m_Name");
  if constexpr (TransferFunction::IsReading()) m_Name.Assign(name.c_str(), GetMemoryLabel());
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(kSerializedVersion);
  if ((transfer.GetOptions() & kSkipComponentLinks) == 0) TransferComponents(transfer);
  TRANSFER(m_Layer);
  TransferName(transfer);
  TRANSFER(m_Tag);
  TRANSFER(m_IsActive);
}
ORVEX_IMPLEMENT_TRANSFER(GameObject)

Component* GameObject::Resolve(ComponentPair& pair) {
  Component* component = pair.component.Get();
  return component != nullptr && component->GetClassID() == pair.classID ? component : nullptr;
}

int GameObject::GetComponentIndex(const Component* component) const {
  for (size_t i = 0; i < m_Component.size(); ++i) {
    if (Resolve(m_Component[i]) == component) return static_cast<int>(i);
  }
  return -1;
}

Component* GameObject::QueryComponentExactClassID(int classID) const {
  for (ComponentPair& pair : m_Component) {
    if (pair.classID == classID) return Resolve(pair);
  }
  return nullptr;
}

Component* GameObject::QueryComponentImplementation(int classID) const {
  for (ComponentPair& pair : m_Component) {
    if (Object::IsDerivedFrom(pair.classID, classID)) return Resolve(pair);
  }
  return nullptr;
}

Transform* GameObject::GetTransform() const {
  for (ComponentPair& pair : m_Component) {
    if (IsTransformClass(pair.classID)) return static_cast<Transform*>(Resolve(pair));
  }
  return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const {
  return static_cast<int>(std::count_if(
      m_Component.begin(), m_Component.end(),
      [classID](const ComponentPair& pair) { return Object::IsDerivedFrom(pair.classID, classID); }));
}

Component* GameObject::FindConflictingComponent(int classID) const {
  const ComponentRequirements::ClassSet& conflicts = ComponentRequirements::GetConflictingClasses(classID);
  if (conflicts.empty()) return nullptr;
  for (ComponentPair& pair : m_Component) {
    for (int conflicting : conflicts) {
      if (Object::IsDerivedFrom(pair.classID, conflicting)) return Resolve(pair);
    }
  }
  return nullptr;
}

// The awake and the message run code that may destroy this game object; then nothing more is done.
void GameObject::AddComponentInternal(Component* component) {
  ORVEX_ASSERT(component != nullptr);
  m_Component.push_back({component->GetClassIDVirtual(), component});
  component->SetHideFlags(GetHideFlags());
  component->SetGameObjectInternal(this);
  const DestructionWatch watch(*this);
  component->AwakeFromLoad(IsActive() ? kAwakeActivated : kAwakeDefault);
  if (watch.Destroyed()) return;
  MessageData added = MessageData::With(component, ClassID::Component);
  SendMessageAny(kDidAddComponent, added);
  if (watch.Destroyed()) return;
  UpdateSupportedMessages();
}

void GameObject::AddComponentNoAwake(Component* component) {
  ORVEX_ASSERT(component != nullptr);
  m_Component.push_back({component->GetClassIDVirtual(), component});
  component->SetGameObjectInternal(this);
}

void GameObject::EraseComponentEntry(int index) {
  std::copy(m_Component.begin() + index + 1, m_Component.end(), m_Component.begin() + index);
  m_Component.pop_back();
}

void GameObject::RemoveComponentAtIndex(int index) {
  Component* component = GetComponentAtIndex(index);
  EraseComponentEntry(index);
  if (component != nullptr) component->SetGameObjectInternal(nullptr);
  UpdateSupportedMessages();
}

void GameObject::SwapComponents(int a, int b) {
  std::swap(m_Component[static_cast<size_t>(a)], m_Component[static_cast<size_t>(b)]);
}

bool GameObject::IsActive() const {
  if (m_IsActiveCached != kActiveNotComputed) return m_IsActiveCached != 0;
  // A persistent game object (an asset) is never active in the hierarchy.
  bool active = m_IsActive && !IsPersistent();
  // Provisionally inactive while the parents answer: a parent loop in loaded data that the transforms
  // have not cut yet then ends here instead of recursing without end.
  m_IsActiveCached = 0;
  if (active) {
    if (Transform* transform = GetTransform(); transform != nullptr && transform->GetParent() != nullptr) {
      const GameObject* parent = transform->GetParent()->GetGameObject();
      active = parent != nullptr && parent->IsActive();
    }
  }
  m_IsActiveCached = active ? 1 : 0;
  return active;
}

void GameObject::SetActive(bool active) {
  if (active)
    Activate();
  else
    Deactivate(kNormalDeactivate);
}

void GameObject::Activate() {
  if (IsActive()) return;
  m_IsActive = true;
  ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(int operation) {
  if (!IsActive()) {
    m_IsActive = false;
    return;
  }
  m_IsActive = false;
  ActivateAwakeRecursively(operation);
}

void GameObject::ActivateAwakeRecursively(int operation) {
  AwakeFromLoadQueue queue(kMemTempAlloc);
  ActivateAwakeRecursivelyInternal(operation, queue);
  queue.AwakeFromLoad(kAwakeActivated);
}

// Children are handled before their parent's components: deactivation reaches the deepest components
// first, and activation queues the children's components before the parent's. Counts are read again at
// every step, since components may change the hierarchy from their handlers.
void GameObject::ActivateAwakeRecursivelyInternal(int operation, AwakeFromLoadQueue& queue) {
  if (m_IsActivating) {
    DebugLogMessage("GameObject is already being activated or deactivated.", 0, "", 184, kModeError,
                    GetInstanceID());
    return;
  }
  m_IsActivating = true;

  bool changed = true;
  if (m_IsActiveCached == kActiveNotComputed) {
    IsActive();
  } else {
    const bool wasActive = m_IsActiveCached != 0;
    m_IsActiveCached = kActiveNotComputed;
    changed = wasActive != IsActive();
  }
  const bool active = IsActive();

  for (int i = 0;; ++i) {
    Transform* transform = GetTransform();
    if (transform == nullptr || i >= transform->GetChildrenCount()) break;
    Transform* child = transform->GetChild(i);
    if (GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr)
      childObject->ActivateAwakeRecursivelyInternal(operation, queue);
  }

  if (changed) {
    for (int i = 0; i < GetComponentCount(); ++i) {
      Component* component = GetComponentAtIndex(i);
      if (component == nullptr) continue;
      if (active) {
        component->SetGameObjectInternal(this);
        queue.Add(*component);
      } else {
        component->Deactivate(operation);
      }
    }
    if (active)
      UpdateActiveGONode();
    else
      ActiveGameObjectList::Unlink(m_ActiveNode);
  }
  m_IsActivating = false;
}

void GameObject::UpdateActiveAfterParentChange() {
  if (m_IsActiveCached != kActiveNotComputed) ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::UpdateActiveGONode() {
  ActiveGameObjectList::Unlink(m_ActiveNode);
  if (!IsActive()) return;
  g_ActiveGameObjects[m_Tag != 0 ? kActiveTaggedList : kActiveUntaggedList].Append(m_ActiveNode);
}

void GameObject::SetLayer(int layer) {
  if (static_cast<unsigned>(layer) > 31u) {
    DebugLogMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0,
                    "", 915, kModeError, 0);
    return;
  }
  m_Layer = static_cast<uint32_t>(layer);
  MessageData none;
  SendMessageAny(kLayersChanged, none);
}

void GameObject::SetName(const char* name) {
  m_Name.Assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags) {
  Super::SetHideFlags(flags);
  for (int i = 0; i < GetComponentCount(); ++i) {
    if (Component* component = GetComponentAtIndex(i)) component->SetHideFlags(flags);
  }
}

void GameObject::Reset() {
  Super::Reset();
  m_Layer = 0;
  m_Tag = 0;
}

void GameObject::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  UpdateSupportedMessages();
  UpdateActiveGONode();
}

// A component's callback may destroy this game object (destroying an ancestor does): then nobody else is
// told.
void GameObject::WillDestroyGameObject() {
  m_IsDestroying = true;
  const DestructionWatch watch(*this);
  for (int i = 0; i < GetComponentCount(); ++i) {
    if (Component* component = GetComponentAtIndex(i)) component->WillDestroyComponent();
    if (watch.Destroyed()) return;
  }
}

}  // namespace Orvex
