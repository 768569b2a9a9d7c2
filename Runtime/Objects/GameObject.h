#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ConstantString.h"
#include "Runtime/Objects/MessageIdentifier.h"

class AwakeFromLoadQueue;
class Transform;

namespace Orvex {

class GameObject;

// Membership of a game object in one of the two active-object lists (circular, doubly linked around a
// head node). A node is linked into at most one list.
struct ActiveGameObjectNode {
  ActiveGameObjectNode* previous = nullptr;
  ActiveGameObjectNode* next = nullptr;
  GameObject* owner = nullptr;

  bool IsLinked() const { return next != nullptr; }
};

// The active game objects of one list, in the order they joined it.
class ActiveGameObjectList {
 public:
  class Iterator {
   public:
    explicit Iterator(const ActiveGameObjectNode* node) : m_Node(node) {}
    GameObject& operator*() const { return *m_Node->owner; }
    Iterator& operator++() {
      m_Node = m_Node->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_Node != other.m_Node; }

   private:
    const ActiveGameObjectNode* m_Node;
  };

  Iterator begin() const { return Iterator(m_Head.next != nullptr ? m_Head.next : &m_Head); }
  Iterator end() const { return Iterator(&m_Head); }
  bool IsOpen() const { return m_Head.next != nullptr; }
  void Open();
  // Unlinks every member; nothing is freed.
  void Close();
  void Append(ActiveGameObjectNode& node);
  static void Unlink(ActiveGameObjectNode& node);

 private:
  ActiveGameObjectNode m_Head;
};

// The entity of a scene: a named container of components with a layer, a tag and an active flag. Its
// place in the scene tree is held by its transform, which the repair of a loaded game object keeps first
// in the component list. Everything it does is done by its components, which it activates, deactivates
// and forwards engine messages to.
class GameObject final : public EditorExtension {
  ORVEX_CLASS(GameObject, EditorExtension)
  ORVEX_DECLARE_TRANSFER

 public:
  struct ComponentPair {
    int32_t classID;
    TaggedPtr<Component> component;
  };
  using Container = DynamicArray<ComponentPair>;

  // The two active-object lists: active game objects with a tag other than 0, and those with tag 0.
  enum ActiveList : int { kActiveTaggedList = 0, kActiveUntaggedList = 1 };

  explicit GameObject(MemLabel label);
  // Unlinks from its active list; the components are not touched (destroying them is not its job).
  ~GameObject() override;

  // Opens the two active-object lists; the clean-up unlinks their members and destroys the message
  // handler with the registration table.
  static void InitializeClass();
  static void CleanupClass();
  static const ActiveGameObjectList& GetActiveGameObjects(ActiveList list);

  // Component list. Entries resolve their tagged word on first access, and only to a component of the
  // class they list: callers pick handlers and cast by that class, and a loaded list may pair a class with
  // a component of another (the load check drops such entries).
  int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
  int GetComponentClassIDAtIndex(int index) const { return m_Component[static_cast<size_t>(index)].classID; }
  Component* GetComponentAtIndex(int index) const { return Resolve(m_Component[static_cast<size_t>(index)]); }
  int GetComponentIndex(const Component* component) const;
  Component* QueryComponentExactClassID(int classID) const;
  Component* QueryComponentImplementation(int classID) const;
  template <class T>
  T* QueryComponent() const {
    return static_cast<T*>(QueryComponentImplementation(T::kClassID));
  }
  // The first Transform or RectTransform entry.
  Transform* GetTransform() const;
  int CountDerivedComponents(int classID) const;
  // The first component, in list order, derived from a class that conflicts with the given class.
  Component* FindConflictingComponent(int classID) const;
  // Appends, takes the component in (hide flags, link), awakens it (activated or default), sends
  // "OnDidAddComponent" and updates the message mask. The add checks run before.
  void AddComponentInternal(Component* component);
  // Appends and links only: no awake, no message.
  void AddComponentNoAwake(Component* component);
  // Removes the entry (later ones move up), unlinks the component, updates the message mask.
  void RemoveComponentAtIndex(int index);
  void SwapComponents(int a, int b);

  // Activation. IsActive is the state in the hierarchy: the own flag, not persistent, and an active
  // parent; cached until an activation pass or a parent change recomputes it.
  bool IsActive() const;
  bool IsSelfActive() const { return m_IsActive; }
  void SetActive(bool active);
  void Activate();
  void Deactivate(int operation);
  void ActivateAwakeRecursively(int operation);
  // Called by the transform when its parent changed.
  void UpdateActiveAfterParentChange();
  // The transform of an active game object found by name, or by a '/'-separated path from it; a leading
  // '/' accepts root game objects only. Defined with the transform's path search.
  static Transform* FindByPath(std::string_view path);
  bool IsActivating() const { return m_IsActivating; }
  bool IsDestroying() const { return m_IsDestroying; }

  uint32_t GetLayer() const { return m_Layer; }
  // Layers 0 to 31; anything else is reported and refused.
  void SetLayer(int layer);
  uint16_t GetTag() const { return m_Tag; }

  const char* GetName() const override { return m_Name.c_str(); }
  void SetName(const char* name) override;
  // Stored on the game object, then given to every component.
  void SetHideFlags(int flags) override;
  // Layer 0, tag 0.
  void Reset() override;
  // Updates the message mask, then the active-list membership.
  void AwakeFromLoad(int awakeMode) override;
  // The repair of a loaded game object: its component list, then its transform.
  void CheckConsistency() override;
  // Drops entries whose component cannot be loaded, is of another class than listed or belongs to another
  // game object, and relinks components that lost their link back. Destroys nothing.
  void RepairComponentList();
  // Makes exactly one transform and puts it first; duplicates are merged into the kept one and destroyed.
  void EnsureUniqueTransformFirst(bool preferPlainTransform, bool force);
  // Sets the being-destroyed flag, then tells every component.
  void WillDestroyGameObject();

  bool GetIsStatic() const { return false; }
  void SetIsStatic(bool /*isStatic*/) {}

  // Messages. Registration during the class initialise hooks, completion at engine start with graphics.
  static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageCallback handler,
                                     int parameterType);
  static void RegisterAllMessagesHandler(int classID, MessageCallback handler,
                                         CanHandleMessageCallback canHandle);
  static void InitializeMessageHandlers();
  // To every component whose class handles the message, in list order.
  void SendMessageAny(const MessageIdentifier& message, MessageData& data);
  static void SendMessageToComponent(Component& component, const MessageIdentifier& message,
                                     MessageData& data);
  bool WillHandleMessage(const MessageIdentifier& message);
  uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
  void UpdateSupportedMessages();

 private:
  template <class TransferFunction>
  void TransferComponents(TransferFunction& transfer);
  template <class TransferFunction>
  void TransferName(TransferFunction& transfer);
  static Component* Resolve(ComponentPair& pair);
  void ActivateAwakeRecursivelyInternal(int operation, AwakeFromLoadQueue& queue);
  void UpdateActiveGONode();
  void MergeTransformInto(Transform& source, Transform& destination, bool withPose);
  bool RepairComponentEntry(int index);
  bool DropEntryOfOtherClass(int index, Component& component);
  void EraseComponentEntry(int index);

  mutable Container m_Component{kMemBaseObject};
  uint32_t m_Layer = 0;
  uint16_t m_Tag = 0;
  bool m_IsActive = false;
  mutable uint8_t m_IsActiveCached = 255;
  bool m_IsDestroying = false;
  bool m_IsActivating = false;
  uint32_t m_SupportedMessages = 0;
  ConstantString m_Name;
  ActiveGameObjectNode m_ActiveNode;
};

}  // namespace Orvex

using Orvex::GameObject;
