#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "Runtime/Core/Math/CullingGeometry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

namespace cullinggeometrytest {

Matrix4x4f FromGlm(const glm::mat4& m) {
  Matrix4x4f out;
  std::memcpy(out.m_Data, glm::value_ptr(m), sizeof(out.m_Data));  // both column-major
  return out;
}

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CullingGeometry, BoxesTransformAndGrow) {
  const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
  const Quaternionf quarterTurnZ(0, 0, std::sin(0.25f * float(M_PI)), std::cos(0.25f * float(M_PI)));
  Matrix4x4f rotation;
  rotation.SetTR(Vector3f(0, 0, 0), quarterTurnZ);
  for (const AABB& turned : {TransformAABB(box, rotation), TransformAABBSlow(box, rotation),
                             TransformAABBByPositionRotation(box, Vector3f(0, 0, 0), quarterTurnZ)}) {
    ExpectNear(turned.m_Extent, Vector3f(2, 1, 3), 1e-5f);
    ExpectNear(turned.m_Center, Vector3f(0, 1, 0), 1e-5f);
  }
  const AABB back = InverseTransformAABBByPositionRotation(
      TransformAABBByPositionRotation(box, Vector3f(5, 6, 7), quarterTurnZ), Vector3f(5, 6, 7), quarterTurnZ);
  ExpectNear(back.m_Center, box.m_Center, 1e-5f);
  ExpectNear(back.m_Extent, box.m_Extent, 1e-5f);

  EXPECT_EQ(CalculateSqrDistance(Vector3f(2, 2, 3), box), 0.0f);
  EXPECT_EQ(CalculateSqrDistance(Vector3f(1, 0, 6), box), 9.0f);
  EXPECT_TRUE(box.IsInside(Vector3f(2, 2, 3)));
  Vector3f corners[8];
  box.GetVertices(corners);
  ExpectNear(corners[6], Vector3f(0, 2, 3), 0);
  AABB grown = box;
  grown.Encapsulate(Vector3f(5, 0, 0));
  ExpectNear(grown.m_Center, Vector3f(2.5f, 0, 0), 0);

  MinMaxAABB b;
  b.Encapsulate(Vector3f(1, 2, 3));
  const MinMaxAABB u = MinMaxAABB::Union(MinMaxAABB(), b);
  ExpectNear(u.m_Min, b.m_Min, 0);
  ExpectNear(u.m_Max, b.m_Max, 0);
  EXPECT_FALSE(MinMaxAABB::Union(MinMaxAABB(), MinMaxAABB()).IsValid());
}

TEST(CullingGeometry, FrustumPlanesAndPointsMatchGlm) {
  const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.5f, 0.5f, 50.0f);
  const glm::mat4 view = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0, 0, -10), glm::vec3(0, 1, 0));
  const glm::mat4 worldToClip = projection * view;
  Plane planes[6];
  ExtractProjectionPlanes(FromGlm(worldToClip), planes);
  // A point is inside every plane exactly when GLM's clip coordinates lie within -w..w.
  const glm::vec3 samples[] = {{0, 0, -5},   {0, 0, -60},    {30, 0, -5},
                               {1, 2, 2.8f}, {0.5f, 1, -40}, {0, -20, -3}};
  for (const glm::vec3& p : samples) {
    const glm::vec4 clip = worldToClip * glm::vec4(p, 1);
    const bool glmInside =
        std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w && std::fabs(clip.z) <= clip.w;
    bool inside = true;
    for (const Plane& plane : planes)
      inside = inside && Dot(plane.normal, Vector3f(p.x, p.y, p.z)) + plane.distance >= 0;
    EXPECT_EQ(inside, glmInside) << p.x << " " << p.y << " " << p.z;
  }
  Vector3f points[8];
  GetFrustumPoints(FromGlm(glm::inverse(worldToClip)), points);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 world(points[i].x, points[i].y, points[i].z);
    const glm::vec4 viewPoint = view * glm::vec4(world, 1);
    EXPECT_NEAR(-viewPoint.z, i < 4 ? 0.5f : 50.0f, i < 4 ? 1e-4f : 1e-2f) << i;
  }
  // Corners 0..3 run (-,-), (+,-), (+,+), (-,+) on the near plane.
  const glm::vec4 c2 = projection * view * glm::vec4(points[2].x, points[2].y, points[2].z, 1);
  EXPECT_NEAR(c2.x / c2.w, 1.0f, 1e-4f);
  EXPECT_NEAR(c2.y / c2.w, 1.0f, 1e-4f);
  Vector3f slice[8];
  GetFrustumSlice(points, 0.0f, 0.5f, slice);
  ExpectNear(slice[0], points[0], 0);
  ExpectNear(slice[4], (points[0] + points[4]) * 0.5f, 1e-4f);
}

TEST(CullingGeometry, PolygonsClipAgainstPlanes) {
  const Plane floor{Vector3f(0, 1, 0), 0};
  std::vector<Vector3f> out, crossings;
  EXPECT_FALSE(ClipPolygonByPlane({{0, -1, 0}, {1, -1, 0}, {0, -2, 0}}, floor, out, crossings));
  EXPECT_TRUE(ClipPolygonByPlane({{0, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, floor, out, crossings));
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(crossings.size(), 2u);
  crossings.clear();
  EXPECT_TRUE(ClipPolygonByPlane({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, floor, out, crossings));
  EXPECT_EQ(out.size(), 3u);
  EXPECT_FALSE(ClipPolygonByPlane({{0, 1, 0}, {1, 1, 0}}, floor, out, crossings));

  // A quad far wider than the view is clamped to the screen.
  const Vector3f quad[] = {{-100, -100, -5}, {100, -100, -5}, {100, 100, -5}, {-100, 100, -5}};
  const int sizes[] = {4};
  const Matrix4x4f clip = FromGlm(glm::perspective(glm::radians(60.0f), 1.0f, 0.5f, 50.0f));
  const MinMaxAABB rect = CalculateClippedScreenRect(quad, sizes, 1, Plane{Vector3f(0, 0, -1), -0.5f}, clip);
  EXPECT_EQ(rect.m_Min.x, -1.0f);
  EXPECT_EQ(rect.m_Max.y, 1.0f);
}

TEST(CullingGeometry, VolumesClipToBoxesAndSpheresBoundSlices) {
  MinMaxAABB box;
  box.Encapsulate(Vector3f(-1, -1, -1));
  box.Encapsulate(Vector3f(1, 1, 1));
  MinMaxAABB volumeBox;
  volumeBox.Encapsulate(Vector3f(0, -3, -3));
  volumeBox.Encapsulate(Vector3f(3, 3, 3));
  Vector3f volume[8];
  volumeBox.GetVertices(volume);
  const std::vector<Vector3f> points = ClipVolumeByAABB(volume, Vector3f(1, 0, 0), box);
  ASSERT_FALSE(points.empty());
  MinMaxAABB bounds;
  for (const Vector3f& p : points)
    bounds.Encapsulate(p);
  ExpectNear(bounds.m_Min, Vector3f(-1, -1, -1), 1e-5f);  // stretched along -x to the far side
  ExpectNear(bounds.m_Max, Vector3f(1, 1, 1), 1e-5f);

  Vector3f center;
  float radius = 0;
  ASSERT_TRUE(SphereThroughFourPoints({1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, center, radius));
  ExpectNear(center, Vector3f(0, 0, 0), 1e-6f);
  EXPECT_NEAR(radius, 1.0f, 1e-6f);
  Vector3f cube[8];
  box.GetVertices(cube);
  BoundingSphereOfSlice(cube, center, radius);
  for (const Vector3f& corner : cube)
    EXPECT_LE(Magnitude(corner - center), radius + 1e-5f);
}

}  // namespace cullinggeometrytest
