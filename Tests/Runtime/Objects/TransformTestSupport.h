#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"

// A component with an object reference and a value, standing in for a script whose fields point at other
// objects. It takes the class ID of an engine component that has no fields of its own yet (Pipeline), so
// it is produced, copied and woken like any engine class; the test environment registers it before the
// engine registers its classes.
class LinkedComponent : public Orvex::Component {
 public:
  static constexpr int kClassID = ClassID::Pipeline;

  explicit LinkedComponent(MemLabel label) : Component(label) {}
  static void RegisterBeforeEngineClasses();

  int GetClassIDVirtual() const override { return kClassID; }
  void AwakeFromLoad(int awakeMode) override {
    Component::AwakeFromLoad(awakeMode);
    if (AwakeHook()) AwakeHook()(*this, awakeMode);
  }
  void TransferWrite(BinaryWriteTransfer& transfer) override;
  void TransferRead(BinaryReadTransfer& transfer) override;
  void TransferRemap(PPtrRemapTransfer& transfer) override;

  // Called from every awake call of every linked component (receiver, awake mode); reset by each test.
  static std::function<void(LinkedComponent&, int)>& AwakeHook() {
    static std::function<void(LinkedComponent&, int)> hook;
    return hook;
  }

  PPtr<Object> target;
  int32_t value = 0;
};

// A linked component attached through the engine's own path.
inline LinkedComponent& AddLinkedComponent(Orvex::GameObject& gameObject, Object* target, int32_t value) {
  auto& component = static_cast<LinkedComponent&>(
      *Object::Produce(LinkedComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
  component.target = target;
  component.value = value;
  gameObject.AddComponentInternal(&component);
  return component;
}

// A chain of game objects, each the child of the one before; the first is the root. The root goes first
// at the end of the test and takes the chain with it.
class GameObjectChain {
 public:
  explicit GameObjectChain(int length, const std::string& prefix = "level") {
    for (int i = 0; i < length; ++i) {
      m_Objects.push_back(std::make_unique<ScopedGameObject>(prefix + std::to_string(i)));
      if (i > 0) Transform(i).SetParent(&Transform(i - 1), kLocalPositionStays);
    }
  }
  ::Transform& Transform(int index) const { return m_Objects[static_cast<size_t>(index)]->transform(); }
  ::Transform& Leaf() const { return m_Objects.back()->transform(); }
  Orvex::GameObject& Object(int index) const { return **m_Objects[static_cast<size_t>(index)]; }
  int Length() const { return static_cast<int>(m_Objects.size()); }

 private:
  std::vector<std::unique_ptr<ScopedGameObject>> m_Objects;
};

inline bool NearlyEqual(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

inline bool SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-4f) {
  return std::fabs(std::fabs(Dot(a, b)) - 1.0f) <= tolerance;
}

inline bool NearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-4f) {
  return MatricesEqualWithin(a, b, tolerance);
}

// The events recorded for one message, in order ("OnTransformParentChanged child 0", ...).
inline std::vector<std::string> EventsOf(const std::string& message) {
  std::vector<std::string> selected;
  for (const std::string& event : RecordedEvents()) {
    if (event.rfind(message + " ", 0) == 0) selected.push_back(event);
  }
  return selected;
}

inline void AppendFloat(std::vector<uint8_t>& bytes, float value) {
  int32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  AppendInt32(bytes, bits);
}

// The binary form of a transform: its game object as (instance ID, 0), rotation x, y, z, w, position,
// scale, then (unless the links are skipped) the child count, the children and the parent.
struct TransformFields {
  int32_t gameObject = 0;
  Quaternionf rotation = Quaternionf::identity;
  Vector3f position = Vector3f::zero;
  Vector3f scale = Vector3f::one;
  std::vector<int32_t> children{};
  int32_t father = 0;
};

inline std::vector<uint8_t> TransformValueBytes(const TransformFields& fields) {
  std::vector<uint8_t> bytes;
  for (float value :
       {fields.rotation.x, fields.rotation.y, fields.rotation.z, fields.rotation.w, fields.position.x,
        fields.position.y, fields.position.z, fields.scale.x, fields.scale.y, fields.scale.z})
    AppendFloat(bytes, value);
  return bytes;
}

inline std::vector<uint8_t> TransformBytes(const TransformFields& fields) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, fields.gameObject);
  AppendInt32(bytes, 0);
  const std::vector<uint8_t> values = TransformValueBytes(fields);
  bytes.insert(bytes.end(), values.begin(), values.end());
  AppendInt32(bytes, static_cast<int32_t>(fields.children.size()));
  for (int32_t child : fields.children) {
    AppendInt32(bytes, child);
    AppendInt32(bytes, 0);
  }
  AppendInt32(bytes, fields.father);
  AppendInt32(bytes, 0);
  return bytes;
}
