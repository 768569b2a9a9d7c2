#include "Runtime/Core/Math/AABB.h"

#include "Runtime/Core/Math/Intersection.h"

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
  return IntersectRayAABBDistance(Ray{origin, direction}, box, distance);
}
