#pragma once

#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MinMaxAABB.h"

class Matrix4x4f;
struct Quaternionf;

// Exact geometry on boxes, frusta, planes and polygons shared by culling, light set-up, shadow fitting and
// the renderers. Pure functions. A point p is inside a plane when dot(normal, p) + distance >= 0.
//
// Corner orders: AABB::GetVertices gives (-,-,-), (+,-,-), (-,+,-), (+,+,-), (-,-,+), (+,-,+), (-,+,+),
// (+,+,+); MinMaxAABB::GetVertices, frustum points and slices give (-,-,-), (+,-,-), (+,+,-), (-,+,-),
// (-,-,+), (+,-,+), (+,+,+),
// (-,+,+), with z - the near plane of a frustum.

// Centre as a point; extents by the absolute upper 3x3.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                            const Quaternionf& rotation);
// The box of the eight transformed corners.
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix);

// Left, right, bottom, top, near, far of a world-to-clip matrix, normalised.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane out[6]);
// The clip cube's corners through the clip-to-world matrix; a corner with |w| <= 1e-7 becomes the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8]);
void GetFrustumSlice(const Vector3f frustum[8], float nearFraction, float farFraction, Vector3f out[8]);
// Apex at the matrix's translation, then the four base corners at distance along z, half size distance /
// ratio.
void GetPyramidPoints(const Matrix4x4f& matrix, float distance, float ratio, Vector3f out[5]);

// Sutherland-Hodgman against one plane; every crossing point is also appended to crossings. Answers whether
// any point was produced (a polygon of fewer than three points produces none).
bool ClipPolygonByPlane(const std::vector<Vector3f>& polygon, const Plane& plane, std::vector<Vector3f>& out,
                        std::vector<Vector3f>& crossings);
// The screen box of the polygons clipped by the plane and projected, x and y clamped to [-1, 1].
MinMaxAABB CalculateClippedScreenRect(const Vector3f* points, const int* polygonSizes, int polygonCount,
                                      const Plane& plane, const Matrix4x4f& worldToClip);
// The points that bound the part of the volume inside the box, each followed by its extension along
// -direction to where the ray leaves the box.
std::vector<Vector3f> ClipVolumeByAABB(const Vector3f volume[8], const Vector3f& direction,
                                       const MinMaxAABB& box);

void BoundingSphereOfSlice(const Vector3f slice[8], Vector3f& center, float& radius);
// The sphere whose surface holds the four points; false (and a zero sphere) when they are coplanar.
bool SphereThroughFourPoints(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d,
                             Vector3f& center, float& radius);
