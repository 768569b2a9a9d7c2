#pragma once

#include <cstdint>

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/PPtr.h"

struct MessageData;
class MessageIdentifier;

// Why a component is told that its game object became inactive.
enum DeactivateOperation : int {
  kNormalDeactivate = 0,
  kWillDestroySingleComponentDeactivate = 2,
  kWillDestroyGameObjectDeactivate = 3,
};

// Meta flags of the links between a game object and its components ("m_Component", "m_GameObject").
inline constexpr uint32_t kComponentLinkMetaFlags = 0x10041;

namespace Orvex {

class GameObject;

// The base of everything that can be attached to a game object: transforms, renderers, behaviours,
// colliders, scripts. It holds the link back to its game object and forwards names and messages to it;
// the game object tells its components about message masks, destruction and deactivation through the
// four virtual operations at the end.
class Component : public EditorExtension {
  ORVEX_CLASS(Component, EditorExtension)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit Component(MemLabel label) : EditorExtension(label) {}

  // Resolves the link to the game object (loading it when needed).
  void AwakeFromLoad(int awakeMode) override;
  // A component whose game object does not list it is appended to that game object, with a report.
  void CheckConsistency() override;
  // The game object's name; the class name without a game object.
  const char* GetName() const override;
  // Renames the game object; nothing without one.
  void SetName(const char* name) override;

  // The owning game object; null when detached.
  GameObject* GetGameObject() const;
  GameObject& GetGameObjectRef() const { return *GetGameObject(); }
  int GetGameObjectInstanceID() const;
  // Through the game object; nothing without one.
  void SendMessageAny(const MessageIdentifier& message, MessageData& data);

  // The mask of optional engine messages this component needs its game object to deliver.
  virtual int GetSupportedMessages() { return 0; }
  // Told the game object's new combined mask.
  virtual void SupportedMessagesDidChange(int /*mask*/) {}
  // Called before the component or its game object is destroyed.
  virtual void WillDestroyComponent() {}
  // The game object has become inactive.
  virtual void Deactivate(int /*operation*/) {}

 private:
  friend class GameObject;
  void SetGameObjectInternal(GameObject* gameObject);

  // Resolved on first use; a cache, so const queries may resolve it.
  mutable TaggedPtr<GameObject> m_GameObject;
};

}  // namespace Orvex

using Orvex::Component;
