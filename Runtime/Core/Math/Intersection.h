#pragma once

#include "Runtime/Core/Math/AABB.h"

struct Sphere {
  Vector3f center;
  float radius;
};

// A point p is on the positive side when Dot(normal, p) + distance >= 0. The box tests accept normals of
// any length; the ray and segment tests measure in units of the normal's length.
struct Plane {
  Vector3f normal;
  float distance;
};
static_assert(sizeof(Plane) == 16, "plane arrays are passed as contiguous 16-byte records");

struct Ray {
  Vector3f origin;
  Vector3f direction;
};

// Box against box: touching faces do not intersect; the inclusive form counts them. A NaN coordinate makes
// both false.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// A sphere touching the box exactly does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// False only when the box lies wholly on the negative side of one plane (true for no planes).
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane* frustumPlanes);
// Tests plane i only when bit i of mask is set.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask);
// The smallest distance by which the point lies behind one of the planes; 0 when it is behind none.
float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count);

// Slab test. tmin is negative when the ray starts inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& tmin, float& tmax);
bool IntersectRayAABBDistance(const Ray& ray, const AABB& box, float& distance);
// Both faces are hit; t = 0 counts.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
bool IntersectRayTriangleAny(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Writes t unless the ray is parallel to the plane; true only for a plane ahead of the origin.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
// Writes the crossing point when the segment p0-p1 crosses or touches the plane.
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point);
