#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Component.h"

struct MessageData;
class MessageIdentifier;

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
inline constexpr uint32_t kChangedTRS = kPositionChanged | kRotationChanged | kScaleChanged;

// Whether components of the class are a game object's transform (Transform or RectTransform).
inline bool IsTransformClass(int classID) {
  return classID == ClassID::Transform || classID == ClassID::RectTransform;
}

// Transform types (how the local scale, or the combined world scale, deforms) are the graphics device's:
// TransformType in GfxDeviceTypes.h.

// How SetParent treats the transform's local values.
enum SetParentOption : int {
  kWorldPositionStays = 1,  // the local values change so that the world position, rotation and scale stay
  kLocalPositionStays = 2,  // the local values stay (any flag without bit 1 or 8 means this)
  kParentLinksOnly = 8,     // only the links change: no messages, no adjustment
};

// The component that places a game object in space and links game objects into a tree. Parent and
// children are tagged words, resolved (and written back) the first time they are followed. Every change
// is announced to the transform's own components and to the whole subtree below it; the world matrix is
// cached per transform until such an announcement reaches it. Main thread only: even the getters write
// the cache.
class Transform : public Orvex::Component {
  ORVEX_CLASS(Transform, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  using ChildList = DynamicArray<TaggedPtr<Transform>>;

  Transform(MemLabel label, ObjectCreationMode mode);

  // Identity values (no rotation, position 0, scale 1), announced when attached to a game object.
  void Reset() override;
  // Loaded transforms (awake mode bit 0) only invalidate their subtree; created, cloned and activated
  // ones also announce themselves (75).
  void AwakeFromLoad(int awakeMode) override;
  // Repairs loaded data: non-finite values, unnormalised rotations and broken parent-child links.
  void CheckConsistency() override;
  // Loaded data only, once game objects have repaired their lists: a transform that belongs to no game
  // object leaves its parent and its children become roots (with an error). A game object's destruction
  // deletes the transforms of game objects, so nothing else may hang in a hierarchy.
  void DetachIfWithoutGameObject();
  // kScaleChanged's bit (8) when some component of the game object handles "OnTransformChanged".
  int GetSupportedMessages() override;
  void SupportedMessagesDidChange(int mask) override;

  // Change notification.
  // Announces a change to this transform's components and, with the ancestor bits, to every descendant.
  void SendTransformChanged(uint32_t mask);
  // Invalidates the caches of this transform and its subtree and marks them changed; no messages.
  void MarkHierarchyChanged();
  // Announces what the deferred setters recorded, subtree by subtree.
  void SendPendingTransformChanged();
  // "OnBeforeTransformParentChanged" to this game object and every one below it, pre-order.
  void SendBeforeParentChanged();
  // The message to this transform's game object and every one below it, pre-order.
  void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);

  // Hierarchy.
  // False when refused: either game object is being destroyed, a parent involved is being activated
  // (reported), or the new parent is this transform or one of its descendants.
  bool SetParent(Transform* parent, int options = kWorldPositionStays);
  // Takes this transform out of its parent's children, keeping the others' order; mode 1 also announces
  // it. The parent link is left: the caller is about to destroy the transform.
  void RemoveFromParent(int mode);
  // Removes the child's first entry from the children, nothing else: the child's parent link is left.
  void RemoveChild(Transform* child);
  void SetAsFirstSibling();
  // Makes every child a root that keeps its world values. Ends early when a child refuses (its game
  // object is being destroyed), instead of trying the same child forever.
  void DetachChildren();

  // The parent; null for a root.
  Transform* GetParent() const { return m_Father.Get(); }
  int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
  // The child at the index, resolved; no bounds check (callers compare with the count first).
  Transform* GetChild(int index) const { return m_Children[static_cast<size_t>(index)].Get(); }
  // The first entry that resolves to the child, or the end of the children.
  TaggedPtr<Transform>* FindChildSlot(const Transform* child);
  // True when other is this transform or one of its ancestors.
  bool IsChildOf(const Transform& other) const;
  // The number of ancestors.
  int GetDepth() const;
  // A descendant by a '/'-separated path of names; ".." steps up, a leading '/' searches from the roots.
  Transform* FindChildByPath(std::string_view path);

  // The raw links, for code that builds or copies hierarchies directly (loading, cloning, merging).
  ChildList& GetChildrenInternal() { return m_Children; }
  void SetParentInternal(Transform* parent) { m_Father = parent; }

  // Local values. The setters announce the change.
  const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
  const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
  const Vector3f& GetLocalScale() const { return m_LocalScale; }
  void SetLocalPosition(const Vector3f& position);
  // Stored normalised; a zero-length rotation becomes the identity.
  void SetLocalRotation(const Quaternionf& rotation);
  void SetLocalScale(const Vector3f& scale);
  void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
  void SetLocalEulerAngles(const Vector3f& degrees);
  Vector3f GetLocalEulerAngles() const;
  // Raw stores without notification, for code that announces the change itself.
  void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
  void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
  void SetLocalScaleWithoutNotification(const Vector3f& scale) { m_LocalScale = scale; }

  // Deferred setters: they record the change in the pending mask and announce nothing until
  // SendPendingTransformChanged; values within 0.00001 of the current ones are ignored.
  void SetLocalPositionDeferred(const Vector3f& position);
  void SetLocalRotationDeferred(const Quaternionf& rotation);
  void SetLocalScaleDeferred(const Vector3f& scale);

  // World values. The getters walk the parents without touching the cache.
  Vector3f GetPosition() const;
  Quaternionf GetRotation() const;
  void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
  // The same walk, also returning the combined world transform type.
  int GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const;
  void SetPosition(const Vector3f& position);
  void SetPositionWithoutNotification(const Vector3f& position);
  // The local rotation becomes the parent's inverse times the rotation, not normalised.
  void SetRotation(const Quaternionf& rotation);
  void SetRotationNormalized(const Quaternionf& rotation);
  void SetRotationWithoutNotification(const Quaternionf& rotation);
  void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
  void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
  // Moves the transform so that the local point lands on the world target.
  void MoveLocalPointTo(const Vector3f& target, const Vector3f& localPoint);
  Vector3f PositionForLocalPointAt(const Vector3f& target, const Vector3f& localPoint) const;
  // Rotation and scale of the whole chain as one 3x3 matrix.
  Matrix3x3f GetWorldLinearMatrix() const;
  // The world linear matrix with the world rotation taken out.
  Matrix3x3f GetWorldRotationAndScale() const;
  Vector3f GetLossyScale() const;
  // After a change of parent: the local scale that comes closest to the recorded world linear matrix.
  void RestoreWorldScale(const Matrix3x3f& worldLinear);

  // Points and directions.
  Vector3f TransformPoint(const Vector3f& point) const;
  // Scale components within 0.00001 of zero invert to 0, not to infinity.
  Vector3f InverseTransformPoint(const Vector3f& point) const;
  Vector3f TransformDirection(const Vector3f& direction) const;
  Vector3f InverseTransformDirection(const Vector3f& direction) const;
  // Rotates about a world axis; a (near) zero axis changes nothing.
  void RotateAroundInternal(const Vector3f& worldAxis, float radians);

  // Matrices. Those returning an int return the (world) transform type of the matrix.
  int GetLocalMatrix(Matrix4x4f& out) const;
  // Served from the cache; computing it caches every invalid ancestor on the way.
  int GetLocalToWorldMatrix(Matrix4x4f& out);
  void GetWorldToLocalMatrix(Matrix4x4f& out) const;
  void GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const;
  void GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const;
  // The scale and shear left after taking rotation and translation out of the world matrix.
  int GetWorldScaleMatrix(Matrix4x4f& out);
  // For renderers: without non-uniform scale the full world matrix, an identity scale matrix and the
  // product of the levels' x scales; with it the unscaled world matrix and the scale left over.
  int GetRendererMatrices(Matrix4x4f& world, Matrix4x4f& scale, float& uniformScale) const;
  // The world type from local types already ORed together: mirroring recomputed over the whole chain,
  // uniform scale dropped under non-uniform scale.
  static int ResolveWorldTransformType(int flags, const Transform& transform);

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
  bool IsWorldMatrixCached() const { return m_CacheValid; }

 private:
  int ComputeLocalToWorldMatrixRecursive(Matrix4x4f& out);
  void StoreWorldMatrix(const Matrix4x4f& matrix, int flags);
  // Cuts a loop in the parent chain (possible only in loaded data) with an error.
  void BreakParentCycle();
  void DetachFromParentCycle();
  void RepairChildLinks();
  // Both false when a receiver destroyed this transform.
  bool AnnounceToGameObject(uint32_t mask);
  bool SendToGameObject(const MessageIdentifier& message, MessageData& data);

  Quaternionf m_LocalRotation;
  Vector3f m_LocalPosition;
  Vector3f m_LocalScale;
  Matrix4x4f m_CachedLocalToWorld;
  uint8_t m_CachedTransformType = kNoScaleTransform;
  bool m_CacheValid = false;
  bool m_HasChanged = false;
  uint8_t m_PendingChangeMask = kPositionChanged | kRotationChanged | kScaleChanged;
  uint8_t m_InternalTransformType = kNoScaleTransform;
  uint8_t m_WantsChangeMessage = 0;
  mutable ChildList m_Children{kMemDynamicArray};
  mutable TaggedPtr<Transform> m_Father;
};
