// The transform's spatial side: local and world values, point and direction conversions, world matrices
// with the per-transform cache of the local-to-world matrix, and the deferred setters.
#include <bit>
#include <cmath>

#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/TransformInternal.h"

using TransformInternal::kEpsilon;
using TransformInternal::NormalizeSafe;

namespace {

constexpr float kDegreesToRadians = std::bit_cast<float>(0x3C8EFA36u);  // 0.017453294
constexpr float kRadiansToDegrees = std::bit_cast<float>(0x42652EE0u);  // 57.295776
// The longest run of invalid caches GetLocalToWorldMatrix refreshes in one pass.
constexpr int kMaxUncachedChain = 31;

// One level of the world transform: scale, then rotate, then translate.
Vector3f ApplyLevel(const Transform& level, const Vector3f& point) {
  return RotateVectorByQuaternion(level.GetLocalRotation(), Scale(level.GetLocalScale(), point)) +
         level.GetLocalPosition();
}

float InverseOrZero(float scale) {
  return std::fabs(scale) > kEpsilon ? 1.0f / scale : 0.0f;
}

Vector3f InverseScale(const Vector3f& scale) {
  return {InverseOrZero(scale.x), InverseOrZero(scale.y), InverseOrZero(scale.z)};
}

Matrix3x3f RotationScaleMatrix(const Quaternionf& rotation, const Vector3f& scale) {
  Matrix3x3f m;
  QuaternionToMatrix3x3(rotation, m);
  for (int row = 0; row < 3; ++row) {
    m.Get(row, 0) *= scale.x;
    m.Get(row, 1) *= scale.y;
    m.Get(row, 2) *= scale.z;
  }
  return m;
}

Vector3f Diagonal(const Matrix3x3f& m) {
  return {m.Get(0, 0), m.Get(1, 1), m.Get(2, 2)};
}

// The matrix of the chain without rotation and translation: the scale and shear left over.
void ScaleAndShearOf(const Matrix4x4f& world, const Vector3f& position, const Quaternionf& rotation,
                     Matrix4x4f& out) {
  Matrix4x4f inverseTR;
  inverseTR.SetTRInverse(position, rotation);
  MultiplyMatrices3x4(inverseTR, world, out);
  out[12] = 0.0f;
  out[13] = 0.0f;
  out[14] = 0.0f;
}

// Mirroring of the combined type: the XOR of every level's own mirror bit; uniform scale is dropped
// under non-uniform scale.
int CombineTypes(int combined, int mirrorParity) {
  int type = (combined & ~kOddNegativeScaleTransform) | (mirrorParity & kOddNegativeScaleTransform);
  if ((type & kNonUniformScaleTransform) != 0) type &= ~kUniformScaleTransform;
  return type;
}

}  // namespace

// --- Local values --------------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position) {
  m_LocalPosition = position;
  SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation) {
  m_LocalRotation = NormalizeSafe(rotation);
  SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale) {
  m_LocalScale = scale;
  RecalculateTransformType();
  SendTransformChanged(kChangedTRS);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale) {
  m_LocalRotation = NormalizeSafe(rotation);
  m_LocalPosition = position;
  m_LocalScale = scale;
  RecalculateTransformType();
  SendTransformChanged(kChangedTRS);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees) {
  SetLocalRotation(EulerToQuaternion(degrees * kDegreesToRadians));
}

Vector3f Transform::GetLocalEulerAngles() const {
  return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadiansToDegrees;
}

// --- Deferred setters ----------------------------------------------------------------------------------

void Transform::SetLocalPositionDeferred(const Vector3f& position) {
  if (SqrMagnitude(position - m_LocalPosition) < kEpsilon * kEpsilon) return;
  m_LocalPosition = position;
  m_PendingChangeMask |= kPositionChanged;
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation) {
  // q and -q are the same rotation.
  if (SqrMagnitude(rotation - m_LocalRotation) < kEpsilon * kEpsilon ||
      SqrMagnitude(rotation + m_LocalRotation) < kEpsilon * kEpsilon)
    return;
  m_LocalRotation = rotation;
  m_PendingChangeMask |= kRotationChanged;
  // A rotation under mirroring changes how the mirrored scale reads too.
  if ((m_CachedTransformType & kOddNegativeScaleTransform) != 0) m_PendingChangeMask |= kScaleChanged;
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale) {
  if (SqrMagnitude(scale - m_LocalScale) < kEpsilon * kEpsilon) return;
  m_LocalScale = scale;
  m_PendingChangeMask |= kScaleChanged;
  RecalculateTransformType();
}

// --- World values --------------------------------------------------------------------------------------

Vector3f Transform::GetPosition() const {
  Vector3f position = m_LocalPosition;
  for (const Transform* level = GetParent(); level != nullptr; level = level->GetParent())
    position = ApplyLevel(*level, position);
  return position;
}

Quaternionf Transform::GetRotation() const {
  Quaternionf rotation = m_LocalRotation;
  for (const Transform* level = GetParent(); level != nullptr; level = level->GetParent())
    rotation = level->m_LocalRotation * rotation;
  return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const {
  GetPositionRotationAndType(position, rotation);
}

int Transform::GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const {
  position = m_LocalPosition;
  rotation = m_LocalRotation;
  int combined = m_InternalTransformType;
  int mirrorParity = m_InternalTransformType;
  for (const Transform* level = GetParent(); level != nullptr; level = level->GetParent()) {
    position = ApplyLevel(*level, position);
    rotation = level->m_LocalRotation * rotation;
    combined |= level->m_InternalTransformType;
    mirrorParity ^= level->m_InternalTransformType;
  }
  return CombineTypes(combined, mirrorParity);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position) {
  const Transform* parent = GetParent();
  m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetPosition(const Vector3f& position) {
  SetPositionWithoutNotification(position);
  SendTransformChanged(kPositionChanged);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation) {
  const Transform* parent = GetParent();
  m_LocalRotation = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetRotation(const Quaternionf& rotation) {
  SetRotationWithoutNotification(rotation);
  SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationNormalized(const Quaternionf& rotation) {
  SetRotationWithoutNotification(rotation);
  m_LocalRotation = NormalizeSafe(m_LocalRotation);
  SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position,
                                                          const Quaternionf& rotation) {
  SetPositionWithoutNotification(position);
  SetRotationWithoutNotification(rotation);
  m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation) {
  SetPositionAndRotationWithoutNotification(position, rotation);
  SendTransformChanged(kPositionChanged | kRotationChanged);
}

Vector3f Transform::PositionForLocalPointAt(const Vector3f& target, const Vector3f& localPoint) const {
  return target - TransformPoint(localPoint) + GetPosition();
}

void Transform::MoveLocalPointTo(const Vector3f& target, const Vector3f& localPoint) {
  SetPosition(PositionForLocalPointAt(target, localPoint));
}

Matrix3x3f Transform::GetWorldLinearMatrix() const {
  Matrix3x3f linear = RotationScaleMatrix(m_LocalRotation, m_LocalScale);
  if (const Transform* parent = GetParent()) {
    Matrix3x3f world = parent->GetWorldLinearMatrix();
    world.MultiplyInPlace(linear);
    return world;
  }
  return linear;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const {
  Matrix3x3f inverseRotation;
  QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
  inverseRotation.MultiplyInPlace(GetWorldLinearMatrix());
  return inverseRotation;
}

Vector3f Transform::GetLossyScale() const {
  return Diagonal(GetWorldRotationAndScale());
}

void Transform::RestoreWorldScale(const Matrix3x3f& worldLinear) {
  m_LocalScale = Vector3f::one;
  Matrix3x3f inverse = GetWorldLinearMatrix();
  inverse.Invert();  // a singular matrix becomes zero, and so does the scale
  inverse.MultiplyInPlace(worldLinear);
  m_LocalScale = Diagonal(inverse);
  RecalculateTransformType();
}

// --- Points and directions -----------------------------------------------------------------------------

Vector3f Transform::TransformPoint(const Vector3f& point) const {
  Vector3f result = point;
  for (const Transform* level = this; level != nullptr; level = level->GetParent())
    result = ApplyLevel(*level, result);
  return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const {
  const Transform* parent = GetParent();
  Vector3f local = parent != nullptr ? parent->InverseTransformPoint(point) : point;
  local = RotateVectorByQuaternion(Conjugate(m_LocalRotation), local - m_LocalPosition);
  if (m_InternalTransformType != kNoScaleTransform) local = Scale(local, InverseScale(m_LocalScale));
  return local;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const {
  return RotateVectorByQuaternion(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const {
  return RotateVectorByQuaternion(Conjugate(GetRotation()), direction);
}

void Transform::RotateAroundInternal(const Vector3f& worldAxis, float radians) {
  Vector3f axis = InverseTransformDirection(worldAxis);
  if (SqrMagnitude(axis) <= kEpsilon) return;
  axis = Normalize(axis);
  const float halfAngle = radians * 0.5f;
  const float sine = std::sin(halfAngle);
  const Quaternionf turn(axis.x * sine, axis.y * sine, axis.z * sine, std::cos(halfAngle));
  const Quaternionf rotated = m_LocalRotation * turn;
  m_LocalRotation = rotated / Magnitude(rotated);
  SendTransformChanged(kRotationChanged);
}

// --- Matrices ------------------------------------------------------------------------------------------

int Transform::GetLocalMatrix(Matrix4x4f& out) const {
  if (m_InternalTransformType != kNoScaleTransform)
    out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
  else
    out.SetTR(m_LocalPosition, m_LocalRotation);
  return m_InternalTransformType;
}

int Transform::ResolveWorldTransformType(int flags, const Transform& transform) {
  int mirrorParity = 0;
  if ((flags & kOddNegativeScaleTransform) != 0) {
    for (const Transform* level = &transform; level != nullptr; level = level->GetParent())
      mirrorParity ^= level->m_InternalTransformType;
  }
  return CombineTypes(flags, mirrorParity);
}

void Transform::StoreWorldMatrix(const Matrix4x4f& matrix, int flags) {
  m_CachedLocalToWorld = matrix;
  m_CachedTransformType = static_cast<uint8_t>(ResolveWorldTransformType(flags, *this));
  m_CacheValid = true;
}

// The chain of invalid caches is collected bottom-up on a fixed stack and then refreshed top-down, each
// level multiplying onto the one above, so every transform on the stack ends with a valid cache. A longer
// chain gets its base from the recursive form.
int Transform::GetLocalToWorldMatrix(Matrix4x4f& out) {
  if (!m_CacheValid) {
    Transform* chain[kMaxUncachedChain];
    int count = 0;
    Transform* base = nullptr;
    for (Transform* level = this;;) {
      chain[count++] = level;
      Transform* parent = level->GetParent();
      if (parent == nullptr) break;
      if (!parent->m_CacheValid && count == kMaxUncachedChain) {
        Matrix4x4f ignored;
        parent->ComputeLocalToWorldMatrixRecursive(ignored);
      }
      if (parent->m_CacheValid) {
        base = parent;
        break;
      }
      level = parent;
    }

    int carried = 0;
    for (int i = count - 1; i >= 0; --i) {
      Transform& level = *chain[i];
      Matrix4x4f local;
      int flags = carried | level.GetLocalMatrix(local);
      if (base != nullptr) {
        MultiplyMatrices3x4(base->m_CachedLocalToWorld, local, local);
        flags |= base->m_CachedTransformType;
      }
      level.StoreWorldMatrix(local, flags);
      base = &level;
      carried = flags;
    }
  }
  out = m_CachedLocalToWorld;
  return m_CachedTransformType;
}

// Caches only this transform: ancestors are multiplied in from their local matrices up to the first one
// with a valid cache.
int Transform::ComputeLocalToWorldMatrixRecursive(Matrix4x4f& out) {
  if (!m_CacheValid) {
    Matrix4x4f world;
    int flags = GetLocalMatrix(world);
    for (Transform* level = GetParent(); level != nullptr; level = level->GetParent()) {
      if (level->m_CacheValid) {
        MultiplyMatrices3x4(level->m_CachedLocalToWorld, world, world);
        flags |= level->m_CachedTransformType;
        break;
      }
      Matrix4x4f local;
      flags |= level->GetLocalMatrix(local);
      MultiplyMatrices3x4(local, world, world);
    }
    StoreWorldMatrix(world, flags);
  }
  out = m_CachedLocalToWorld;
  return m_CachedTransformType;
}

void Transform::GetWorldToLocalMatrix(Matrix4x4f& out) const {
  out.SetTRInverse(m_LocalPosition, m_LocalRotation);
  if (m_InternalTransformType != kNoScaleTransform) {
    // S(1/s) x M: row r of every column scales by the inverse of scale component r.
    const Vector3f inverse = InverseScale(m_LocalScale);
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 3; ++row)
        out.Get(row, column) *= inverse[row];
    }
  }
  if (const Transform* parent = GetParent()) {
    Matrix4x4f parentWorldToLocal;
    parent->GetWorldToLocalMatrix(parentWorldToLocal);
    MultiplyMatrices3x4(out, parentWorldToLocal, out);
  }
}

void Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const {
  Vector3f position;
  Quaternionf rotation;
  GetPositionAndRotation(position, rotation);
  out.SetTR(position, rotation);
}

void Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const {
  Vector3f position;
  Quaternionf rotation;
  GetPositionAndRotation(position, rotation);
  out.SetTRInverse(position, rotation);
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& out) {
  Matrix4x4f world;
  const int type = GetLocalToWorldMatrix(world);
  if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0) {
    out.SetIdentity();
    return type;
  }
  Vector3f position;
  Quaternionf rotation;
  GetPositionAndRotation(position, rotation);
  ScaleAndShearOf(world, position, rotation, out);
  return type;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order every renderer passes them in
int Transform::GetRendererMatrices(Matrix4x4f& world, Matrix4x4f& scale, float& uniformScale) const {
  int flags = GetLocalMatrix(world);
  float xScales = m_LocalScale.x;
  for (const Transform* level = GetParent(); level != nullptr; level = level->GetParent()) {
    Matrix4x4f local;
    flags |= level->GetLocalMatrix(local);
    MultiplyMatrices3x4(local, world, world);
    xScales *= level->m_LocalScale.x;
  }
  const int type = ResolveWorldTransformType(flags, *this);
  if ((type & kNonUniformScaleTransform) == 0) {
    scale.SetIdentity();
    uniformScale = xScales;
    return type;
  }
  Vector3f position;
  Quaternionf rotation;
  GetPositionAndRotation(position, rotation);
  const Matrix4x4f full = world;
  world.SetTR(position, rotation);
  ScaleAndShearOf(full, position, rotation, scale);
  uniformScale = 1.0f;
  return type;
}
