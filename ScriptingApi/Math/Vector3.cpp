#include "ScriptingApi/Math/Vector3.h"

#include <cmath>

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"
#include "ScriptingApi/Math/Vector2.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

Vector3::Vector3(const Vector2& v) : x(v.x), y(v.y) {}

void Vector3::Set(float newX, float newY, float newZ) {
  x = newX;
  y = newY;
  z = newZ;
}

namespace {
constexpr float Vector3::*kVector3Components[] = {&Vector3::x, &Vector3::y, &Vector3::z};
}  // namespace

float Vector3::get_Item(int32_t index) const {
  return ComponentAt(*this, kVector3Components, index, "Vector3");
}

void Vector3::set_Item(int32_t index, float value) {
  ComponentAt(*this, kVector3Components, index, "Vector3") = value;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Scale(const Vector3& a, const Vector3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

void Vector3::Scale(const Vector3& scale) {
  x *= scale.x;
  y *= scale.y;
  z *= scale.z;
}

Vector3 Vector3::Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3::Normalize(const Vector3& value) {
  const float length = Magnitude(value);
  return length > kNormalizeEpsilon ? value / length : get_zero();
}

void Vector3::Normalize() {
  *this = Normalize(*this);
}

float Vector3::Magnitude(const Vector3& a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  return std::acos(Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f)) * kRadToDeg;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
  return Magnitude({a.x - b.x, a.y - b.y, a.z - b.z});
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
  if (vector.get_sqrMagnitude() > maxLength * maxLength) return vector.get_normalized() * maxLength;
  return vector;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

bool operator==(const Vector3& a, const Vector3& b) {
  return Vector3::SqrMagnitude(a - b) < kEqualityEpsilonSqr;
}

bool Vector3::Equals(const zemra::Object* other) const {
  const Vector3* value = AsBoxed<Vector3>(other);
  return value != nullptr && ComponentEquals(x, value->x) && ComponentEquals(y, value->y) &&
         ComponentEquals(z, value->z);
}

int32_t Vector3::GetHashCode() const {
  return CombineHashes(ComponentHash(x), ComponentHash(y), ComponentHash(z));
}

zemra::Ref<zemra::String> Vector3::ToString() const {
  return MakeString("(" + FormatDefault(x) + ", " + FormatDefault(y) + ", " + FormatDefault(z) + ")");
}

zemra::Ref<zemra::String> Vector3::ToString(const zemra::String* format) const {
  return MakeString("(" + FormatNumber(x, format) + ", " + FormatNumber(y, format) + ", " +
                    FormatNumber(z, format) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Vector3, "OrvexEngine", "Vector3") {
  r.Field("x", &OrvexEngine::Vector3::x);
  r.Field("y", &OrvexEngine::Vector3::y);
  r.Field("z", &OrvexEngine::Vector3::z);
}
