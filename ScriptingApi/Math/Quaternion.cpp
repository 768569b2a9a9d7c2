#include "ScriptingApi/Math/Quaternion.h"

#include <cmath>

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

namespace {
zemra::InternalCallSite<Quaternion(float, Vector3&)> s_AngleAxis(
    "OrvexEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,OrvexEngine.Vector3&)");
zemra::InternalCallSite<Quaternion(Vector3&, Vector3&)> s_LookRotation(
    "OrvexEngine.Quaternion::INTERNAL_CALL_LookRotation(OrvexEngine.Vector3&,OrvexEngine.Vector3&)");
zemra::InternalCallSite<Quaternion(Quaternion&, Quaternion&, float)> s_Slerp(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Slerp(OrvexEngine.Quaternion&,OrvexEngine.Quaternion&,System."
    "Single)");
zemra::InternalCallSite<Quaternion(Quaternion&, Quaternion&, float)> s_Lerp(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Lerp(OrvexEngine.Quaternion&,OrvexEngine.Quaternion&,System."
    "Single)");
zemra::InternalCallSite<Quaternion(Quaternion&)> s_QuaternionInverse(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Inverse(OrvexEngine.Quaternion&)");
zemra::InternalCallSite<Vector3(Quaternion&)> s_ToEulerRad(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(OrvexEngine.Quaternion&)");
zemra::InternalCallSite<Quaternion(Vector3&)> s_FromEulerRad(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(OrvexEngine.Vector3&)");

// The inequality threshold: the float nearest 0.999999.
constexpr float kSameRotationDot = 0.999998987f;
}  // namespace

Quaternion Quaternion::INTERNAL_CALL_AngleAxis(float angle, Vector3& axis) {
  return s_AngleAxis(angle, axis);
}
Quaternion Quaternion::INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards) {
  return s_LookRotation(forward, upwards);
}
Quaternion Quaternion::INTERNAL_CALL_Slerp(Quaternion& from, Quaternion& to, float t) {
  return s_Slerp(from, to, t);
}
Quaternion Quaternion::INTERNAL_CALL_Lerp(Quaternion& from, Quaternion& to, float t) {
  return s_Lerp(from, to, t);
}
Quaternion Quaternion::INTERNAL_CALL_Inverse(Quaternion& rotation) {
  return s_QuaternionInverse(rotation);
}

Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation) {
  Quaternion copy = rotation;
  return s_ToEulerRad(copy);
}

Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler) {
  Vector3 copy = euler;
  return s_FromEulerRad(copy);
}

// Value arguments cross by address; the public members copy them, since the engine must not write the
// caller's values.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  Vector3 copy = axis;
  return INTERNAL_CALL_AngleAxis(angle, copy);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  Vector3 forwardCopy = forward;
  Vector3 upwardsCopy = upwards;
  return INTERNAL_CALL_LookRotation(forwardCopy, upwardsCopy);
}

Quaternion Quaternion::LookRotation(const Vector3& forward) {
  return LookRotation(forward, Vector3::get_up());
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion from = a;
  Quaternion to = b;
  return INTERNAL_CALL_Slerp(from, to, t);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion from = a;
  Quaternion to = b;
  return INTERNAL_CALL_Lerp(from, to, t);
}

Quaternion Quaternion::Inverse(const Quaternion& rotation) {
  Quaternion copy = rotation;
  return INTERNAL_CALL_Inverse(copy);
}

Vector3 Quaternion::get_eulerAngles() const {
  return Internal_ToEulerRad(*this) * kRadToDeg;
}

Vector3 Quaternion::GetEulerRadians() const {
  return Internal_ToEulerRad(*this);
}

Vector3 Quaternion::ToEulerRadians() const {
  return Internal_ToEulerRad(*this);
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  return Internal_FromEulerRad(Vector3(x, y, z) * kDegToRad);
}

Quaternion Quaternion::Euler(const Vector3& euler) {
  return Internal_FromEulerRad(euler * kDegToRad);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float dot = Dot(a, b);
  return std::acos(Mathf::Min(std::fabs(dot), 1.0f)) * 2.0f * kRadToDeg;
}

Quaternion operator*(const Quaternion& l, const Quaternion& r) {
  return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
          l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}

Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
  const float x2 = rotation.x * 2.0f;
  const float y2 = rotation.y * 2.0f;
  const float z2 = rotation.z * 2.0f;
  const float xx = rotation.x * x2;
  const float yy = rotation.y * y2;
  const float zz = rotation.z * z2;
  const float xy = rotation.x * y2;
  const float xz = rotation.x * z2;
  const float yz = rotation.y * z2;
  const float wx = rotation.w * x2;
  const float wy = rotation.w * y2;
  const float wz = rotation.w * z2;
  return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
          (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
          (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
}

bool operator!=(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Dot(a, b) <= kSameRotationDot;
}

bool Quaternion::Equals(const zemra::Object* other) const {
  const Quaternion* value = AsBoxed<Quaternion>(other);
  return value != nullptr && ComponentEquals(x, value->x) && ComponentEquals(y, value->y) &&
         ComponentEquals(z, value->z) && ComponentEquals(w, value->w);
}

int32_t Quaternion::GetHashCode() const {
  return CombineHashes(ComponentHash(x), ComponentHash(y), ComponentHash(z), ComponentHash(w));
}

zemra::Ref<zemra::String> Quaternion::ToString() const {
  return MakeString("(" + FormatDefault(x) + ", " + FormatDefault(y) + ", " + FormatDefault(z) + ", " +
                    FormatDefault(w) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Quaternion, "OrvexEngine", "Quaternion") {
  r.Field("x", &OrvexEngine::Quaternion::x);
  r.Field("y", &OrvexEngine::Quaternion::y);
  r.Field("z", &OrvexEngine::Quaternion::z);
  r.Field("w", &OrvexEngine::Quaternion::w);
}
