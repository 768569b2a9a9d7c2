#pragma once

#include "Runtime/Core/Math/Vector3.h"

// An axis-aligned box as centre and half sizes: the form culling and bounds code test against planes
// without converting corners.
struct AABB {
  Vector3f center;
  Vector3f extents;

  AABB() = default;
  constexpr AABB(const Vector3f& inCenter, const Vector3f& inExtents)
      : center(inCenter), extents(inExtents) {}

  constexpr Vector3f GetMin() const { return center - extents; }
  constexpr Vector3f GetMax() const { return center + extents; }
};

// Squared distance from a point to the box; 0 for a point inside it.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
