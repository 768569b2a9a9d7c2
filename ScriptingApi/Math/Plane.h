#pragma once

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

struct Ray;

// A unit normal and a distance: p lies on the plane when Dot(normal, p) + distance = 0, and the normal
// points to the positive side.
struct Plane {
  Vector3 m_Normal;
  float m_Distance = 0.0f;

  Plane() = default;
  // From a normal (normalised here) and a point on the plane.
  Plane(const Vector3& inNormal, const Vector3& inPoint);

  Vector3 get_normal() const { return m_Normal; }
  float get_distance() const { return m_Distance; }
  float GetDistanceToPoint(const Vector3& point) const;
  bool GetSide(const Vector3& point) const;
  // A parallel ray misses with enter 0; a hit behind the origin sets enter and returns false.
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Plane);
