#pragma once

#include "Runtime/Core/Math/Vector3.h"

// An axis-aligned box as centre and extents (half sizes). Extents are not normalised: a negative one makes
// the box contain nothing.
struct AABB {
  Vector3f m_Center;
  Vector3f m_Extent;

  AABB() = default;
  constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

  Vector3f GetMin() const { return m_Center - m_Extent; }
  Vector3f GetMax() const { return m_Center + m_Extent; }
  // Points on a face are inside.
  bool IsInside(const Vector3f& point) const;
  // The corners in the order (-,-,-), (+,-,-), (-,+,-), (+,+,-), (-,-,+), (+,-,+), (-,+,+), (+,+,+).
  void GetVertices(Vector3f out[8]) const;
  // Grows the box to hold the point (centre and extents recomputed from the new corners).
  void Encapsulate(const Vector3f& point);

  static const char* GetTypeString() { return "AABB"; }
  static constexpr int kMinimumBinarySize = 24;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Extent, "m_Extent");
  }
};

// The squared distance from the point to the box; 0 inside.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);

// Slab test of the ray (origin, direction) against the box. On a hit, distance is where the ray enters the
// box, negative when it starts inside; on a miss distance is left untouched.
bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box, float& distance);
