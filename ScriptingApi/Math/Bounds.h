#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Math/Vector3.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Ray;

// An axis-aligned box: centre and extents (half the size). Negative extents are kept as they are. Every
// derived value is recomputed from the two fields; containment, distance and the ray test are the engine's.
struct Bounds {
  Vector3 m_Center;
  Vector3 m_Extents;

  Bounds() = default;
  Bounds(const Vector3& center, const Vector3& size);

  Vector3 get_center() const { return m_Center; }
  void set_center(const Vector3& value) { m_Center = value; }
  Vector3 get_extents() const { return m_Extents; }
  void set_extents(const Vector3& value) { m_Extents = value; }
  Vector3 get_size() const { return m_Extents * 2.0f; }
  void set_size(const Vector3& value) { m_Extents = value * 0.5f; }
  Vector3 get_min() const { return m_Center - m_Extents; }
  Vector3 get_max() const { return m_Center + m_Extents; }
  // The opposite corner stays where it was.
  void set_min(const Vector3& value) { SetMinMax(value, get_max()); }
  void set_max(const Vector3& value) { SetMinMax(get_min(), value); }
  void SetMinMax(const Vector3& min, const Vector3& max);

  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& bounds);
  void Expand(float amount);
  void Expand(const Vector3& amount);
  // Touching boxes intersect.
  bool Intersects(const Bounds& bounds) const;

  // Faces count as inside.
  bool Contains(const Vector3& point) const;
  float SqrDistance(const Vector3& point) const;
  bool IntersectRay(const Ray& ray) const;
  // The distance along the ray, negative when the ray starts inside; untouched on a miss.
  bool IntersectRay(const Ray& ray, float& distance) const;

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;
  zemra::Ref<zemra::String> ToString(const zemra::String* format) const;

  // The internal calls behind the members above.
  static bool Internal_Contains(const Bounds& bounds, const Vector3& point);
  static float Internal_SqrDistance(const Bounds& bounds, const Vector3& point);
  static bool Internal_IntersectRay(const Ray& ray, const Bounds& bounds, float& distance);
};

// Centres, then extents, with the approximate Vector3 ==.
bool operator==(const Bounds& a, const Bounds& b);
inline bool operator!=(const Bounds& a, const Bounds& b) {
  return !(a == b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Bounds);
