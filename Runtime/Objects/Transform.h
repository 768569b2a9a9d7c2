#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/DynamicArray.h"
#include "Runtime/Objects/Component.h"

// Bits of the change mask a transform announces with "OnTransformChanged".
enum TransformChangeMask : uint32_t {
  kPositionChanged = 1,
  kRotationChanged = 2,
  kScaleChanged = 8,
  kParentChanged = 32,
  kTransformLoaded = 64,
  kSiblingOrderChanged = 128,
  kChangedByAncestor = 256,
};

// Bits of a transform type: how the local scale (or the combined world scale) deforms.
enum TransformType : uint8_t {
  kNoScaleTransform = 0,
  kUniformScaleTransform = 1,
  kNonUniformScaleTransform = 2,
  kOddNegativeScaleTransform = 4,
};

// The component that places a game object in space and links game objects into a tree. Parent and
// children are tagged words, resolved (and written back) the first time they are followed.
class Transform : public Orvex::Component {
  ORVEX_CLASS(Transform, Component)

 public:
  using ChildList = DynamicArray<TaggedPtr<Transform>>;

  Transform(MemLabel label, ObjectCreationMode mode);

  // Identity values: no rotation, position 0, scale 1.
  void Reset() override;
  // kTransformChanged's bit (8) when some component of the game object handles "OnTransformChanged".
  int GetSupportedMessages() override;
  void SupportedMessagesDidChange(int mask) override;

  // The parent; null for a root.
  Transform* GetParent() const { return m_Father.Get(); }
  int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
  // The child at the index, resolved; no bounds check (callers compare with the count first).
  Transform* GetChild(int index) const { return m_Children[static_cast<size_t>(index)].Get(); }
  // The raw links, for code that builds or copies hierarchies directly (loading, cloning).
  ChildList& GetChildrenInternal() { return m_Children; }
  void SetParentInternal(Transform* parent) { m_Father = parent; }

  // Removes the child's first entry from the children, nothing else: the child's parent link is left.
  void RemoveChild(Transform* child);
  // Takes this transform out of its parent's children, keeping the others' order; mode 1 tells the
  // parent's game object. The parent link is left: the caller is about to destroy the transform.
  void RemoveFromParent(int mode);

  const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
  const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
  const Vector3f& GetLocalScale() const { return m_LocalScale; }
  // Raw stores without notification, for code that announces the change itself.
  void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
  void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
  void SetLocalScaleWithoutNotification(const Vector3f& scale) { m_LocalScale = scale; }

  // Classifies the local scale: 0, 1 (uniform, not 1), 2 (non-uniform) or 6 (mirrored).
  void RecalculateTransformType();
  uint8_t GetLocalTransformType() const { return m_InternalTransformType; }

  uint8_t GetPendingChangeMask() const { return m_PendingChangeMask; }
  void AddPendingChanges(uint8_t mask) { m_PendingChangeMask |= mask; }
  // 8 when some component of the game object handles "OnTransformChanged", else 0.
  uint8_t GetWantsChangeMessage() const { return m_WantsChangeMessage; }
  void SetWantsChangeMessage(uint8_t wants) { m_WantsChangeMessage = wants; }
  bool GetHasChanged() const { return m_HasChanged; }
  void SetHasChanged(bool changed) { m_HasChanged = changed; }

 private:
  Quaternionf m_LocalRotation;
  Vector3f m_LocalPosition;
  Vector3f m_LocalScale;
  uint8_t m_CachedTransformType = 0;
  bool m_CacheValid = false;
  bool m_HasChanged = false;
  uint8_t m_PendingChangeMask = kPositionChanged | kRotationChanged | kScaleChanged;
  uint8_t m_InternalTransformType = kNoScaleTransform;
  uint8_t m_WantsChangeMessage = 0;
  mutable ChildList m_Children{kMemDynamicArray};
  mutable TaggedPtr<Transform> m_Father;
};
ORVEX_CLASS_TYPE(Transform)
