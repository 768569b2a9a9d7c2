#include "ScriptingApi/Math/Vector2.h"

#include <cmath>

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

namespace {
constexpr float Vector2::*kVector2Components[] = {&Vector2::x, &Vector2::y};
}  // namespace

float Vector2::get_Item(int32_t index) const {
  return ComponentAt(*this, kVector2Components, index, "Vector2");
}

void Vector2::set_Item(int32_t index, float value) {
  ComponentAt(*this, kVector2Components, index, "Vector2") = value;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::Scale(const Vector2& a, const Vector2& b) {
  return {a.x * b.x, a.y * b.y};
}

void Vector2::Normalize() {
  const float length = get_magnitude();
  *this = length > kNormalizeEpsilon ? *this / length : get_zero();
}

Vector2 Vector2::get_normalized() const {
  Vector2 copy = *this;
  copy.Normalize();
  return copy;
}

float Vector2::get_magnitude() const {
  return std::sqrt(x * x + y * y);
}

float Vector2::Distance(const Vector2& a, const Vector2& b) {
  return (a - b).get_magnitude();
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) {
  if (vector.get_sqrMagnitude() > maxLength * maxLength) return vector.get_normalized() * maxLength;
  return vector;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
}

Vector2 Vector2::Max(const Vector2& a, const Vector2& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
}

bool operator==(const Vector2& a, const Vector2& b) {
  return Vector2::SqrMagnitude(a - b) < kEqualityEpsilonSqr;
}

bool Vector2::Equals(const zemra::Object* other) const {
  const Vector2* value = AsBoxed<Vector2>(other);
  return value != nullptr && ComponentEquals(x, value->x) && ComponentEquals(y, value->y);
}

int32_t Vector2::GetHashCode() const {
  return CombineHashes(ComponentHash(x), ComponentHash(y));
}

zemra::Ref<zemra::String> Vector2::ToString() const {
  return MakeString("(" + FormatDefault(x) + ", " + FormatDefault(y) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Vector2, "OrvexEngine", "Vector2") {
  r.Field("x", &OrvexEngine::Vector2::x);
  r.Field("y", &OrvexEngine::Vector2::y);
}
