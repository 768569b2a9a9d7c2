#include "ScriptingApi/Math/Vector4.h"

#include <cmath>

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

Vector4::Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}

namespace {
constexpr float Vector4::*kVector4Components[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
}  // namespace

float Vector4::get_Item(int32_t index) const {
  return ComponentAt(*this, kVector4Components, index, "Vector4");
}

void Vector4::set_Item(int32_t index, float value) {
  ComponentAt(*this, kVector4Components, index, "Vector4") = value;
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

float Vector4::Magnitude(const Vector4& a) {
  return std::sqrt(Dot(a, a));
}

Vector4 Vector4::Normalize(const Vector4& a) {
  const float length = Magnitude(a);
  return length > kNormalizeEpsilon ? a / length : get_zero();
}

void Vector4::Normalize() {
  *this = Normalize(*this);
}

bool operator==(const Vector4& a, const Vector4& b) {
  return Vector4::SqrMagnitude(a - b) < kEqualityEpsilonSqr;
}

bool Vector4::Equals(const zemra::Object* other) const {
  const Vector4* value = AsBoxed<Vector4>(other);
  return value != nullptr && ComponentEquals(x, value->x) && ComponentEquals(y, value->y) &&
         ComponentEquals(z, value->z) && ComponentEquals(w, value->w);
}

int32_t Vector4::GetHashCode() const {
  return CombineHashes(ComponentHash(x), ComponentHash(y), ComponentHash(z), ComponentHash(w));
}

zemra::Ref<zemra::String> Vector4::ToString() const {
  return MakeString("(" + FormatDefault(x) + ", " + FormatDefault(y) + ", " + FormatDefault(z) + ", " +
                    FormatDefault(w) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Vector4, "OrvexEngine", "Vector4") {
  r.Field("x", &OrvexEngine::Vector4::x);
  r.Field("y", &OrvexEngine::Vector4::y);
  r.Field("z", &OrvexEngine::Vector4::z);
  r.Field("w", &OrvexEngine::Vector4::w);
}
