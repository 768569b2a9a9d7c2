#pragma once

#include <algorithm>
#include <limits>

#include "Runtime/Core/Math/AABB.h"

// A box by its minimum and maximum corners, for growing bounds point by point. A new box is inverted (minimum
// +infinity, maximum -infinity), so it holds nothing until the first point.
struct MinMaxAABB {
  Vector3f m_Min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
  Vector3f m_Max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()};

  bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
  void Encapsulate(const Vector3f& point) {
    m_Min = Vector3f(std::min(m_Min.x, point.x), std::min(m_Min.y, point.y), std::min(m_Min.z, point.z));
    m_Max = Vector3f(std::max(m_Max.x, point.x), std::max(m_Max.y, point.y), std::max(m_Max.z, point.z));
  }
  // The corners in the order (-,-,-), (+,-,-), (+,+,-), (-,+,-), (-,-,+), (+,-,+), (+,+,+), (-,+,+).
  void GetVertices(Vector3f out[8]) const;
  // Empty inputs (+infinity minimum or -infinity maximum) count for nothing.
  static MinMaxAABB Union(const MinMaxAABB& a, const MinMaxAABB& b);

  // Centre and extents; an empty box gives a zero box.
  AABB ToAABB() const {
    if (!IsValid()) return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return AABB((m_Min + m_Max) * 0.5f, (m_Max - m_Min) * 0.5f);
  }
};
