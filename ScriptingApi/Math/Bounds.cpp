#include "ScriptingApi/Math/Bounds.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Ray.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

namespace {
zemra::InternalCallSite<bool(Bounds&, Vector3&)> s_Contains(
    "OrvexEngine.Bounds::INTERNAL_CALL_Internal_Contains(OrvexEngine.Bounds&,OrvexEngine.Vector3&)");
zemra::InternalCallSite<float(Bounds&, Vector3&)> s_SqrDistance(
    "OrvexEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(OrvexEngine.Bounds&,OrvexEngine.Vector3&)");
zemra::InternalCallSite<bool(Ray&, Bounds&, float&)> s_IntersectRay(
    "OrvexEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(OrvexEngine.Ray&,OrvexEngine.Bounds&,System."
    "Single&)");
}  // namespace

Bounds::Bounds(const Vector3& center, const Vector3& size) : m_Center(center), m_Extents(size * 0.5f) {}

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  m_Extents = (max - min) * 0.5f;
  m_Center = min + m_Extents;
}

void Bounds::Encapsulate(const Vector3& point) {
  SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}

void Bounds::Encapsulate(const Bounds& bounds) {
  Encapsulate(bounds.m_Center - bounds.m_Extents);
  Encapsulate(bounds.m_Center + bounds.m_Extents);
}

void Bounds::Expand(float amount) {
  amount *= 0.5f;
  m_Extents = m_Extents + Vector3(amount, amount, amount);
}

void Bounds::Expand(const Vector3& amount) {
  m_Extents = m_Extents + amount * 0.5f;
}

bool Bounds::Intersects(const Bounds& bounds) const {
  return get_min().x <= bounds.get_max().x && get_max().x >= bounds.get_min().x &&
         get_min().y <= bounds.get_max().y && get_max().y >= bounds.get_min().y &&
         get_min().z <= bounds.get_max().z && get_max().z >= bounds.get_min().z;
}

bool Bounds::Internal_Contains(const Bounds& bounds, const Vector3& point) {
  Bounds boundsCopy = bounds;
  Vector3 pointCopy = point;
  return s_Contains(boundsCopy, pointCopy);
}

float Bounds::Internal_SqrDistance(const Bounds& bounds, const Vector3& point) {
  Bounds boundsCopy = bounds;
  Vector3 pointCopy = point;
  return s_SqrDistance(boundsCopy, pointCopy);
}

bool Bounds::Internal_IntersectRay(const Ray& ray, const Bounds& bounds, float& distance) {
  Ray rayCopy = ray;
  Bounds boundsCopy = bounds;
  return s_IntersectRay(rayCopy, boundsCopy, distance);
}

bool Bounds::Contains(const Vector3& point) const {
  return Internal_Contains(*this, point);
}

float Bounds::SqrDistance(const Vector3& point) const {
  return Internal_SqrDistance(*this, point);
}

bool Bounds::IntersectRay(const Ray& ray) const {
  float discarded = 0.0f;
  return Internal_IntersectRay(ray, *this, discarded);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  return Internal_IntersectRay(ray, *this, distance);
}

bool operator==(const Bounds& a, const Bounds& b) {
  return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
}

bool Bounds::Equals(const zemra::Object* other) const {
  const Bounds* value = AsBoxed<Bounds>(other);
  if (value == nullptr) return false;
  const auto sameVector = [](const Vector3& a, const Vector3& b) {
    return ComponentEquals(a.x, b.x) && ComponentEquals(a.y, b.y) && ComponentEquals(a.z, b.z);
  };
  return sameVector(m_Center, value->m_Center) && sameVector(m_Extents, value->m_Extents);
}

int32_t Bounds::GetHashCode() const {
  return CombineHashes(m_Center.GetHashCode(), m_Extents.GetHashCode());
}

zemra::Ref<zemra::String> Bounds::ToString() const {
  return MakeString("Center: " + m_Center.ToString()->ToUtf8() +
                    ", Extents: " + m_Extents.ToString()->ToUtf8());
}

zemra::Ref<zemra::String> Bounds::ToString(const zemra::String* format) const {
  return MakeString("Center: " + m_Center.ToString(format)->ToUtf8() +
                    ", Extents: " + m_Extents.ToString(format)->ToUtf8());
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Bounds, "OrvexEngine", "Bounds") {
  r.Field("m_Center", &OrvexEngine::Bounds::m_Center);
  r.Field("m_Extents", &OrvexEngine::Bounds::m_Extents);
}
