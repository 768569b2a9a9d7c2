#include "Runtime/Bindings/QuaternionBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Bindings/Internal/LookRotation.h"
#include "Runtime/Bindings/Internal/MathConversions.h"
#include "Runtime/Core/Log/Log.h"

using BindingsInternal::ToEngine;
using BindingsInternal::ToManaged;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

namespace {

constexpr float kAxisEpsilon = 1e-06f;
constexpr float kQuaternionEpsilon = 1e-05f;

// t below 0 becomes 0, above 1 becomes 1 (NaN stays, as the engine's test lets it through).
float ClampInterpolant(float t) {
  return t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
}

}  // namespace

namespace QuaternionBindings {

Quaternion INTERNAL_CALL_AngleAxis(float angle, Vector3& axis) {
  const float length = Vector3::Magnitude(axis);
  if (!(length > kAxisEpsilon)) return Quaternion::get_identity();
  const float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards) {
  Quaternionf result;
  if (BindingsInternal::LookRotationOrTurn(ToEngine(forward), ToEngine(upwards), result))
    return ToManaged(result);
  DebugLogMessage("Look rotation viewing vector is zero", 0, "", 70, kModeLog);
  return Quaternion::get_identity();
}

Quaternion INTERNAL_CALL_Slerp(Quaternion& from, Quaternion& to, float t) {
  return ToManaged(QuaternionSlerp(ToEngine(from), ToEngine(to), ClampInterpolant(t)));
}

Quaternion INTERNAL_CALL_Lerp(Quaternion& from, Quaternion& to, float t) {
  t = ClampInterpolant(t);
  const Quaternionf a = ToEngine(from);
  Quaternionf b = ToEngine(to);
  if (Dot(a, b) < 0.0f) b = -b;
  const Quaternionf blend = a + (b - a) * t;
  return ToManaged(blend / Magnitude(blend));
}

Quaternion INTERNAL_CALL_Inverse(Quaternion& rotation) {
  // The conjugate by sign flips: the inverse of unit quaternions only, as scripts expect.
  return {-rotation.x, -rotation.y, -rotation.z, rotation.w};
}

Vector3 INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation) {
  Quaternionf q = ToEngine(rotation);
  const float length = Magnitude(q);
  q = length < kQuaternionEpsilon ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : q / length;
  return ToManaged(QuaternionToEuler(q));
}

Quaternion INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler) {
  return ToManaged(EulerToQuaternion(ToEngine(euler)));
}

}  // namespace QuaternionBindings
