#include "Runtime/Objects/Transform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace {

constexpr float kScaleEpsilon = 0.0001f;

// A comparison that is not "less than" (NaN included) counts as a difference.
bool Close(float a, float b) {
  return std::fabs(a - b) < kScaleEpsilon;
}

}  // namespace

Transform::Transform(MemLabel label, ObjectCreationMode /*mode*/) : Component(label) {
  m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
  m_LocalScale = Vector3f(0.0f, 0.0f, 0.0f);
  m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void Transform::Reset() {
  Super::Reset();
  m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
  m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
  m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
  RecalculateTransformType();
  m_CacheValid = false;
  m_HasChanged = true;
}

int Transform::GetSupportedMessages() {
  GameObject* gameObject = GetGameObject();
  return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged) ? int(kScaleChanged) : 0;
}

void Transform::SupportedMessagesDidChange(int mask) {
  m_WantsChangeMessage = static_cast<uint8_t>(mask & kScaleChanged);
}

void Transform::RecalculateTransformType() {
  const Vector3f& s = m_LocalScale;
  if (Close(s.x, s.y) && Close(s.y, s.z)) {
    if (Close(s.x, 1.0f))
      m_InternalTransformType = kNoScaleTransform;
    else
      m_InternalTransformType =
          s.x < 0.0f ? kNonUniformScaleTransform | kOddNegativeScaleTransform : kUniformScaleTransform;
  } else {
    m_InternalTransformType = kNonUniformScaleTransform;
    if (s.x * s.y * s.z < 0.0f) m_InternalTransformType |= kOddNegativeScaleTransform;
  }
}

void Transform::RemoveChild(Transform* child) {
  for (size_t i = 0; i < m_Children.size(); ++i) {
    if (m_Children[i].Get() != child) continue;
    std::copy(m_Children.begin() + i + 1, m_Children.end(), m_Children.begin() + i);
    m_Children.pop_back();
    return;
  }
}

void Transform::RemoveFromParent(int mode) {
  Transform* parent = GetParent();
  if (parent == nullptr) return;
  parent->RemoveChild(this);
  if (mode != 1 || GetGameObject() == nullptr) return;
  if (GameObject* parentObject = parent->GetGameObject()) {
    MessageData none;
    parentObject->SendMessageAny(kTransformChildrenChanged, none);
  }
}
