#include "Runtime/Core/Math/CullingGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4.h"

namespace {

constexpr float kSmallestProjectedW = 1.0e-7f;
constexpr float kSlabParallel = 1.0e-10f;
constexpr float kSlabInfinity = 1.0e30f;
constexpr int kFrustumFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

float PlaneDistance(const Plane& plane, const Vector3f& p) {
  return Dot(plane.normal, p) + plane.distance;
}

Vector4f Row(const Matrix4x4f& m, int r) {
  return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3));
}

Plane NormalizedPlane(const Vector4f& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Plane{Vector3f(v.x / length, v.y / length, v.z / length), v.w / length};
}

// The point through the matrix with the division by w; the origin when w is too small.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p) {
  float out[4];
  for (int r = 0; r < 4; ++r)
    out[r] = m.Get(r, 0) * p.x + m.Get(r, 1) * p.y + m.Get(r, 2) * p.z + m.Get(r, 3);
  if (std::fabs(out[3]) <= kSmallestProjectedW) return Vector3f(0.0f, 0.0f, 0.0f);
  return Vector3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

AABB TransformAABBBy3x3(const AABB& box, const Matrix3x3f& m, const Vector3f& center) {
  Vector3f extent;
  for (int i = 0; i < 3; ++i)
    extent[i] = std::fabs(m.Get(i, 0)) * box.m_Extent.x + std::fabs(m.Get(i, 1)) * box.m_Extent.y +
                std::fabs(m.Get(i, 2)) * box.m_Extent.z;
  return AABB(center, extent);
}

bool IsEmpty(const MinMaxAABB& box) {
  const float inf = std::numeric_limits<float>::infinity();
  return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
         (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

// Where the ray p - t·direction (t >= 0) leaves the box, by the slab method; false when it misses.
bool ExitAlongRay(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, float& entry,
                  float& exit) {
  entry = -kSlabInfinity;
  exit = kSlabInfinity;
  const Vector3f d = -direction;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(d[axis]) <= kSlabParallel) {
      if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis]) return false;
      continue;
    }
    float t0 = (box.m_Min[axis] - p[axis]) / d[axis];
    float t1 = (box.m_Max[axis] - p[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    entry = std::max(entry, t0);
    exit = std::min(exit, t1);
  }
  return entry <= exit;
}

}  // namespace

void AABB::GetVertices(Vector3f out[8]) const {
  const Vector3f& c = m_Center;
  const Vector3f& e = m_Extent;
  for (int i = 0; i < 8; ++i)
    out[i] =
        Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
}

void MinMaxAABB::GetVertices(Vector3f out[8]) const {
  const Vector3f& a = m_Min;
  const Vector3f& b = m_Max;
  out[0] = Vector3f(a.x, a.y, a.z);
  out[1] = Vector3f(b.x, a.y, a.z);
  out[2] = Vector3f(b.x, b.y, a.z);
  out[3] = Vector3f(a.x, b.y, a.z);
  out[4] = Vector3f(a.x, a.y, b.z);
  out[5] = Vector3f(b.x, a.y, b.z);
  out[6] = Vector3f(b.x, b.y, b.z);
  out[7] = Vector3f(a.x, b.y, b.z);
}

void AABB::Encapsulate(const Vector3f& point) {
  MinMaxAABB bounds;
  bounds.Encapsulate(GetMin());
  bounds.Encapsulate(GetMax());
  bounds.Encapsulate(point);
  *this = AABB((bounds.m_Min + bounds.m_Max) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
}

MinMaxAABB MinMaxAABB::Union(const MinMaxAABB& a, const MinMaxAABB& b) {
  if (IsEmpty(a)) return IsEmpty(b) ? MinMaxAABB() : b;
  if (IsEmpty(b)) return a;
  MinMaxAABB result = a;
  result.Encapsulate(b.m_Min);
  result.Encapsulate(b.m_Max);
  return result;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix) {
  Vector3f center;
  TransformPoints3x4(matrix, &box.m_Center, &center, 1);
  return TransformAABBBy3x3(box, Matrix3x3FromMatrix4x4(matrix), center);
}

AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation) {
  Matrix3x3f m;
  QuaternionToMatrix3x3(rotation, m);
  return TransformAABBBy3x3(box, m, m.MultiplyVector3(box.m_Center) + position);
}

AABB InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                            const Quaternionf& rotation) {
  Matrix3x3f m;
  QuaternionToMatrix3x3(Conjugate(rotation), m);
  return TransformAABBBy3x3(box, m, m.MultiplyVector3(box.m_Center - position));
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix) {
  Vector3f corners[8];
  box.GetVertices(corners);
  TransformPoints3x4(matrix, corners, corners, 8);
  MinMaxAABB bounds;
  for (const Vector3f& corner : corners)
    bounds.Encapsulate(corner);
  return bounds.ToAABB();
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6]) {
  const Vector4f r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
  const auto add = [](Vector4f a, const Vector4f& b) { return a += b; };
  const auto subtract = [](Vector4f a, const Vector4f& b) { return a -= b; };
  out[0] = NormalizedPlane(add(r3, r0));
  out[1] = NormalizedPlane(subtract(r3, r0));
  out[2] = NormalizedPlane(add(r3, r1));
  out[3] = NormalizedPlane(subtract(r3, r1));
  out[4] = NormalizedPlane(add(r3, r2));
  out[5] = NormalizedPlane(subtract(r3, r2));
}

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8]) {
  MinMaxAABB cube;
  cube.m_Min = Vector3f(-1, -1, -1);
  cube.m_Max = Vector3f(1, 1, 1);
  cube.GetVertices(out);
  for (int i = 0; i < 8; ++i)
    out[i] = Project(clipToWorld, out[i]);
}

void GetFrustumSlice(const Vector3f frustum[8], float nearFraction, float farFraction, Vector3f out[8]) {
  for (int i = 0; i < 4; ++i) {
    out[i] = frustum[i] * (1.0f - nearFraction) + frustum[i + 4] * nearFraction;
    out[i + 4] = frustum[i] * (1.0f - farFraction) + frustum[i + 4] * farFraction;
  }
}

void GetPyramidPoints(const Matrix4x4f& m, float distance, float ratio, Vector3f out[5]) {
  const Vector3f x(m[0], m[1], m[2]);
  const Vector3f y(m[4], m[5], m[6]);
  const Vector3f z(m[8], m[9], m[10]);
  const Vector3f apex(m[12], m[13], m[14]);
  const float s = distance / ratio;
  const Vector3f center = apex + z * distance;
  out[0] = apex;
  out[1] = center + (-x - y) * s;
  out[2] = center + (x - y) * s;
  out[3] = center + (x + y) * s;
  out[4] = center + (-x + y) * s;
}

bool ClipPolygonByPlane(const std::vector<Vector3f>& polygon, const Plane& plane, std::vector<Vector3f>& out,
                        std::vector<Vector3f>& crossings) {
  out.clear();
  const size_t n = polygon.size();
  if (n <= 2) return false;
  for (size_t j = 0; j < n; ++j) {
    const Vector3f& a = polygon[j];
    const Vector3f& b = polygon[(j + 1) % n];
    const float da = PlaneDistance(plane, a);
    const float db = PlaneDistance(plane, b);
    const bool aInside = da >= 0.0f;
    const bool bInside = db >= 0.0f;
    if (aInside != bInside) {
      const Vector3f crossing = a + (b - a) * (da / (da - db));
      out.push_back(crossing);
      crossings.push_back(crossing);
    }
    if (bInside) out.push_back(b);
  }
  return !out.empty();
}

MinMaxAABB CalculateClippedScreenRect(const Vector3f* points, const int* polygonSizes, int polygonCount,
                                      const Plane& plane, const Matrix4x4f& worldToClip) {
  MinMaxAABB rect;
  std::vector<Vector3f> clipped, crossings;
  for (int p = 0; p < polygonCount; ++p) {
    const std::vector<Vector3f> polygon(points, points + polygonSizes[p]);
    points += polygonSizes[p];
    ClipPolygonByPlane(polygon, plane, clipped, crossings);
    for (const Vector3f& point : clipped)
      rect.Encapsulate(Project(worldToClip, point));
  }
  rect.m_Min.x = std::max(rect.m_Min.x, -1.0f);
  rect.m_Min.y = std::max(rect.m_Min.y, -1.0f);
  rect.m_Max.x = std::min(rect.m_Max.x, 1.0f);
  rect.m_Max.y = std::min(rect.m_Max.y, 1.0f);
  return rect;
}

std::vector<Vector3f> ClipVolumeByAABB(const Vector3f volume[8], const Vector3f& direction,
                                       const MinMaxAABB& box) {
  const Plane planes[6] = {{Vector3f(0, 1, 0), -box.m_Min.y}, {Vector3f(0, -1, 0), box.m_Max.y},
                           {Vector3f(1, 0, 0), -box.m_Min.x}, {Vector3f(-1, 0, 0), box.m_Max.x},
                           {Vector3f(0, 0, 1), -box.m_Min.z}, {Vector3f(0, 0, -1), box.m_Max.z}};
  std::vector<std::vector<Vector3f>> polygons;
  for (const auto& face : kFrustumFaces)
    polygons.push_back({volume[face[0]], volume[face[1]], volume[face[2]], volume[face[3]]});
  std::vector<Vector3f> clipped;
  for (int p = 0; p < 6; ++p) {
    std::vector<Vector3f> crossings;
    std::vector<std::vector<Vector3f>> kept;
    for (const std::vector<Vector3f>& polygon : polygons)
      if (ClipPolygonByPlane(polygon, planes[p], clipped, crossings)) kept.push_back(clipped);
    if (!crossings.empty() && p < 5) kept.push_back(crossings);  // the cap of the cut
    polygons.swap(kept);
  }
  std::vector<Vector3f> points;
  size_t total = 0;
  for (const std::vector<Vector3f>& polygon : polygons)
    total += polygon.size();
  points.reserve(total * 2);
  for (const std::vector<Vector3f>& polygon : polygons)
    for (const Vector3f& p : polygon) {
      points.push_back(p);
      float entry = 0.0f, exit = 0.0f;
      if (!ExitAlongRay(p, direction, box, entry, exit)) continue;
      if (exit >= 0.0f)
        points.push_back(p - direction * exit);
      else if (entry >= 0.0f)
        points.push_back(p - direction * entry);
    }
  return points;
}

void BoundingSphereOfSlice(const Vector3f slice[8], Vector3f& center, float& radius) {
  const Vector3f& a = slice[0];
  const Vector3f& b = slice[3];
  const Vector3f& c = slice[5];
  const Vector3f& d = slice[7];
  const auto holds = [](const Vector3f& middle, float r, const Vector3f& p, const Vector3f& q) {
    return SqrMagnitude(p - middle) <= r * r && SqrMagnitude(q - middle) <= r * r;
  };
  center = (c + d) * 0.5f;
  radius = Magnitude(d - c) * 0.5f;
  if (holds(center, radius, a, b)) return;
  center = (a + b) * 0.5f;
  radius = Magnitude(b - a) * 0.5f;
  if (holds(center, radius, c, d)) return;
  SphereThroughFourPoints(a, b, c, d, center, radius);
}

// The centre x solves 2 (p_i - a)·x = |p_i|² - |a|² for the three other points: Cramer's rule on that 3x3
// system.
bool SphereThroughFourPoints(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d,
                             Vector3f& center, float& radius) {
  const Vector3f rows[3] = {(b - a) * 2.0f, (c - a) * 2.0f, (d - a) * 2.0f};
  const float rhs[3] = {SqrMagnitude(b) - SqrMagnitude(a), SqrMagnitude(c) - SqrMagnitude(a),
                        SqrMagnitude(d) - SqrMagnitude(a)};
  const auto determinant = [](const Vector3f& r0, const Vector3f& r1, const Vector3f& r2) {
    return Dot(r0, Cross(r1, r2));
  };
  const double det = determinant(rows[0], rows[1], rows[2]);
  if (std::fabs(det) < 1e-12) {
    center = Vector3f(0, 0, 0);
    radius = 0.0f;
    return false;
  }
  Vector3f solved;
  for (int axis = 0; axis < 3; ++axis) {
    Vector3f replaced[3] = {rows[0], rows[1], rows[2]};
    for (int r = 0; r < 3; ++r)
      replaced[r][axis] = rhs[r];
    solved[axis] = float(determinant(replaced[0], replaced[1], replaced[2]) / det);
  }
  center = solved;
  radius = Magnitude(a - center);
  return true;
}
