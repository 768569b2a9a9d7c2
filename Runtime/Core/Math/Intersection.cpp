#include "Runtime/Core/Math/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kParallelEpsilon = 1e-6f;

Vector3f Abs(const Vector3f& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Written as "not (a < b)" per axis, so that a NaN anywhere answers false.
template <class Compare>
bool OverlapOnEveryAxis(const AABB& a, const AABB& b, Compare within) {
  for (int i = 0; i < 3; ++i) {
    if (!within(std::fabs(b.m_Center[i] - a.m_Center[i]), a.m_Extent[i] + b.m_Extent[i])) return false;
  }
  return true;
}

bool BoxBehindPlane(const AABB& box, const Plane& plane) {
  // "< 0" rather than ">= 0" negated: a NaN never rejects the box.
  return Dot(plane.normal, box.m_Center) + plane.distance + Dot(Abs(plane.normal), box.m_Extent) < 0.0f;
}

}  // namespace

bool IntersectAABBAABB(const AABB& a, const AABB& b) {
  return OverlapOnEveryAxis(a, b, [](float gap, float reach) { return gap < reach; });
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b) {
  return OverlapOnEveryAxis(a, b, [](float gap, float reach) { return gap <= reach; });
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere) {
  return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count) {
  return std::none_of(planes, planes + std::max(count, 0),
                      [&box](const Plane& plane) { return BoxBehindPlane(box, plane); });
}

bool IntersectAABBFrustum(const AABB& box, const Plane* frustumPlanes) {
  return IntersectAABBPlanes(box, frustumPlanes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask) {
  for (int i = 0; mask != 0; ++i, mask >>= 1) {
    if ((mask & 1u) != 0 && BoxBehindPlane(box, planes[i])) return false;
  }
  return true;
}

float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count) {
  float closestBehind = -std::numeric_limits<float>::infinity();
  bool behindAny = false;
  for (int i = 0; i < count; ++i) {
    float signedDistance = Dot(planes[i].normal, point) + planes[i].distance;
    if (signedDistance < 0.0f) {
      closestBehind = std::max(closestBehind, signedDistance);
      behindAny = true;
    }
  }
  return behindAny ? -closestBehind : 0.0f;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): entry then exit distance, as the slabs give them
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& tmin, float& tmax) {
  float nearest = -std::numeric_limits<float>::infinity();
  float farthest = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    float toCenter = box.m_Center[i] - ray.origin[i];
    float t1 = (toCenter + box.m_Extent[i]) / ray.direction[i];
    float t2 = (toCenter - box.m_Extent[i]) / ray.direction[i];
    farthest = std::min(farthest, std::max(t1, t2));
    nearest = std::max(nearest, std::min(t1, t2));
    if (farthest < nearest || farthest < 0.0f) return false;
  }
  tmin = nearest;
  tmax = farthest;
  return true;
}

bool IntersectRayAABBDistance(const Ray& ray, const AABB& box, float& distance) {
  float tmax;
  return IntersectRayAABB(ray, box, distance, tmax);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t) {
  Vector3f edge1 = b - a;
  Vector3f edge2 = c - a;
  Vector3f p = Cross(ray.direction, edge2);
  float det = Dot(edge1, p);
  if (std::fabs(det) < kParallelEpsilon) return false;
  Vector3f s = ray.origin - a;
  float u = Dot(s, p) / det;
  if (u < 0.0f || u > 1.0f) return false;
  Vector3f q = Cross(s, edge1);
  float v = Dot(ray.direction, q) / det;
  if (v < 0.0f || u + v > 1.0f) return false;
  float distance = Dot(edge2, q) / det;
  if (distance < 0.0f) return false;
  t = distance;
  return true;
}

bool IntersectRayTriangleAny(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c) {
  float t;
  return IntersectRayTriangle(ray, a, b, c, t);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t) {
  float denominator = Dot(plane.normal, ray.direction);
  if (std::fabs(denominator) < kParallelEpsilon) return false;
  t = (-Dot(plane.normal, ray.origin) - plane.distance) / denominator;
  return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point) {
  Vector3f segment = p1 - p0;
  float along = Dot(plane.normal, segment);
  if (std::fabs(along) < kParallelEpsilon) return false;
  float t = (-Dot(plane.normal, p0) - plane.distance) / along;
  if (t < 0.0f || t > 1.0f) return false;
  point = p0 + segment * t;
  return true;
}
