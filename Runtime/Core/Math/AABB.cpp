#include "Runtime/Core/Math/AABB.h"

#include <algorithm>
#include <limits>

bool AABB::IsInside(const Vector3f& point) const {
  const Vector3f min = GetMin();
  const Vector3f max = GetMax();
  for (int axis = 0; axis < 3; ++axis)
    if (point[axis] < min[axis] || point[axis] > max[axis]) return false;
  return true;
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box) {
  const Vector3f min = box.GetMin();
  const Vector3f max = box.GetMax();
  float sum = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    float outside = 0.0f;
    if (point[axis] < min[axis]) outside = min[axis] - point[axis];
    if (point[axis] > max[axis]) outside = point[axis] - max[axis];
    sum += outside * outside;
  }
  return sum;
}

bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box, float& distance) {
  float tMin = -std::numeric_limits<float>::infinity();
  float tMax = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const float toCenter = box.m_Center[axis] - origin[axis];
    const float t1 = (toCenter + box.m_Extent[axis]) / direction[axis];
    const float t2 = (toCenter - box.m_Extent[axis]) / direction[axis];
    tMin = std::max(tMin, std::min(t1, t2));
    tMax = std::min(tMax, std::max(t1, t2));
    if (tMax < tMin || tMax < 0.0f) return false;
  }
  distance = tMin;
  return true;
}
