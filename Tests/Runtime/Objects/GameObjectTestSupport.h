#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"

// What the recording components and the test message handlers saw, in order ("awake Cube 8", ...).
inline std::vector<std::string>& RecordedEvents() {
  static std::vector<std::string> events;
  return events;
}

// Called by the test message handlers after recording (receiver, message ID, data); empty by default.
inline std::function<void(Object&, int, MessageData&)>& TestMessageHook() {
  static std::function<void(Object&, int, MessageData&)> hook;
  return hook;
}

// Clears the records and the hook for one test.
class EventRecording {
 public:
  EventRecording() { RecordedEvents().clear(); }
  ~EventRecording() {
    RecordedEvents().clear();
    TestMessageHook() = nullptr;
  }
  EventRecording(const EventRecording&) = delete;
  EventRecording& operator=(const EventRecording&) = delete;
  const std::vector<std::string>& Events() const { return RecordedEvents(); }
};

// A component that answers as an engine class of the test's choosing (so the class's rules, message
// handlers and names apply to it) and records what the game object tells it.
class RecordingComponent : public Orvex::Component {
 public:
  RecordingComponent(int classID, std::string label)
      : Component(kMemBaseObject), m_ClassID(classID), m_Label(std::move(label)) {}
  ~RecordingComponent() override { Record("deleted", 0); }

  int GetClassIDVirtual() const override { return m_ClassID; }
  void AwakeFromLoad(int awakeMode) override {
    Component::AwakeFromLoad(awakeMode);
    Record("awake", awakeMode);
    if (onAwake) onAwake(*this);
  }
  void Deactivate(int operation) override {
    Record("deactivate", operation);
    if (onDeactivate) onDeactivate(*this);
  }
  void WillDestroyComponent() override {
    Record("willDestroy", 0);
    if (onWillDestroy) onWillDestroy(*this);
  }
  int GetSupportedMessages() override { return supportedMessages; }
  void SupportedMessagesDidChange(int mask) override { Record("mask", mask); }

  const std::string& Label() const { return m_Label; }
  void Record(const char* what, int value) const {
    RecordedEvents().push_back(std::string(what) + " " + m_Label + " " + std::to_string(value));
  }

  int supportedMessages = 0;
  std::function<void(RecordingComponent&)> onAwake;
  std::function<void(RecordingComponent&)> onDeactivate;
  std::function<void(RecordingComponent&)> onWillDestroy;

 private:
  int m_ClassID;
  std::string m_Label;
};

// A registered recording component, attached to the game object through the engine's own path.
inline RecordingComponent& AddRecordingComponent(Orvex::GameObject& gameObject, int classID,
                                                 const std::string& label) {
  auto* component = ORVEX_NEW(RecordingComponent, kMemBaseObject, classID, label);
  component->AllocateAndAssignInstanceID();
  gameObject.AddComponentInternal(component);
  return *component;
}

// A game object made the way scripts make one (active, with a transform), destroyed with its tree at the
// end of the test unless the test destroyed it already.
class ScopedGameObject {
 public:
  explicit ScopedGameObject(const std::string& name,
                            std::initializer_list<const char*> components = {"Transform"})
      : m_GameObject(&CreateGameObject(name, components)), m_InstanceID(m_GameObject->GetInstanceID()) {}
  ~ScopedGameObject() {
    if (Object::IDToPointer(m_InstanceID) == m_GameObject) DestroyObjectImmediate(m_GameObject);
  }
  ScopedGameObject(const ScopedGameObject&) = delete;
  ScopedGameObject& operator=(const ScopedGameObject&) = delete;

  Orvex::GameObject& operator*() const { return *m_GameObject; }
  Orvex::GameObject* operator->() const { return m_GameObject; }
  Orvex::GameObject* get() const { return m_GameObject; }
  Transform& transform() const { return *m_GameObject->GetTransform(); }
  int InstanceID() const { return m_InstanceID; }
  bool Alive() const { return Object::IDToPointer(m_InstanceID) == m_GameObject; }

 private:
  Orvex::GameObject* m_GameObject;
  int m_InstanceID;
};

// Links the child under the parent the way loading and cloning do (the raw links), then lets the child
// recompute its activity as after a change of parent.
inline void LinkChild(Orvex::GameObject& parent, Orvex::GameObject& child) {
  Transform& parentTransform = *parent.GetTransform();
  Transform& childTransform = *child.GetTransform();
  parentTransform.GetChildrenInternal().push_back(&childTransform);
  childTransform.SetParentInternal(&parentTransform);
  child.UpdateActiveAfterParentChange();
}

inline bool IsAlive(const Object* object, int instanceID) {
  return Object::IDToPointer(instanceID) == object;
}

// The binary form of a game object, field by field: the component list as (class ID, instance ID, 0)
// entries, the layer, the name (padded to 4 bytes), the tag and the active flag.
struct GameObjectFields {
  std::vector<std::pair<int32_t, int32_t>> components{};
  uint32_t layer = 0;
  std::string name{};
  uint16_t tag = 0;
  uint8_t active = 1;
};

inline void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

inline std::vector<uint8_t> GameObjectBytes(const GameObjectFields& fields) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, static_cast<int32_t>(fields.components.size()));
  for (const auto& [classID, instanceID] : fields.components) {
    AppendInt32(bytes, classID);
    AppendInt32(bytes, instanceID);
    AppendInt32(bytes, 0);
  }
  AppendInt32(bytes, static_cast<int32_t>(fields.layer));
  AppendInt32(bytes, static_cast<int32_t>(fields.name.size()));
  bytes.insert(bytes.end(), fields.name.begin(), fields.name.end());
  while (bytes.size() % 4 != 0)
    bytes.push_back(0);
  bytes.push_back(static_cast<uint8_t>(fields.tag));
  bytes.push_back(static_cast<uint8_t>(fields.tag >> 8));
  bytes.push_back(fields.active);
  return bytes;
}

// One write or read transfer through the object's own transfer slots.
inline std::vector<uint8_t> WriteObjectBytes(Object& object, uint32_t options = 0) {
  VectorCacheWriter writer;
  BinaryWriteTransfer transfer(options);
  transfer.GetCachedWriter().InitWrite(writer);
  object.TransferWrite(transfer);
  transfer.GetCachedWriter().CompleteWriting();
  return writer.Bytes();
}

inline size_t ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t options = 0) {
  MemoryBlocks blocks(bytes, 256);
  BinaryReadTransfer transfer(options);
  transfer.GetCachedReader().InitRead(blocks.Cacher(), 0, bytes.size());
  object.TransferRead(transfer);
  return transfer.GetCachedReader().End();
}

// A game object produced and read from its fields; LoadGameObject also wakes it as a loaded object.
inline Orvex::GameObject& ReadGameObject(const GameObjectFields& fields) {
  auto& gameObject = static_cast<Orvex::GameObject&>(
      *Object::Produce(ClassID::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
  ReadObjectBytes(gameObject, GameObjectBytes(fields));
  return gameObject;
}

inline Orvex::GameObject& LoadGameObject(const GameObjectFields& fields) {
  Orvex::GameObject& gameObject = ReadGameObject(fields);
  gameObject.AwakeFromLoad(kAwakeFromFile);
  return gameObject;
}
