#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Intersection.h"

namespace {

const AABB kUnitBox{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(BoxIntersection, TouchingFacesIntersectOnlyInclusively) {
  AABB touching{{1, 0, 0}, {0.5f, 0.5f, 0.5f}};
  EXPECT_FALSE(IntersectAABBAABB(kUnitBox, touching));
  EXPECT_TRUE(IntersectAABBAABBInclusive(kUnitBox, touching));
  AABB overlapping{{0.9f, 0.2f, -0.3f}, {0.5f, 0.5f, 0.5f}};
  EXPECT_TRUE(IntersectAABBAABB(kUnitBox, overlapping));
  AABB apart{{0, 0, 1.2f}, {0.5f, 0.5f, 0.5f}};
  EXPECT_FALSE(IntersectAABBAABBInclusive(kUnitBox, apart));
}

TEST(BoxIntersection, NaNNeverIntersectsAndNeverRejects) {
  AABB broken{{kNaN, 0, 0}, {0.5f, 0.5f, 0.5f}};
  EXPECT_FALSE(IntersectAABBAABB(kUnitBox, broken));
  EXPECT_FALSE(IntersectAABBAABBInclusive(broken, kUnitBox));
  Plane plane{{1, 0, 0}, -100};
  EXPECT_TRUE(IntersectAABBPlanes(broken, &plane, 1));
}

TEST(BoxIntersection, SphereDistanceIsStrict) {
  EXPECT_FALSE(IntersectAABBSphere(kUnitBox, {{1.5f, 0, 0}, 1.0f}));
  EXPECT_TRUE(IntersectAABBSphere(kUnitBox, {{1.49f, 0, 0}, 1.0f}));
  EXPECT_TRUE(IntersectAABBSphere(kUnitBox, {{0, 0, 0}, 0.01f}));
  EXPECT_FLOAT_EQ(CalculateSqrDistance({1.5f, 1.5f, 0.2f}, kUnitBox), 2.0f);
  EXPECT_EQ(CalculateSqrDistance({0.1f, -0.4f, 0.2f}, kUnitBox), 0.0f);
}

TEST(BoxIntersection, PlanesRejectOnlyBoxesWhollyBehind) {
  struct Case {
    float distance;
    bool kept;
  };
  // Plane x >= d shifted: the unit box spans x in [-0.5, 0.5]; unnormalised normal (2, 0, 0).
  for (Case c : {Case{-1.0f, true}, Case{1.0f, true}, Case{-1.5f, false}}) {
    Plane plane{{2, 0, 0}, c.distance};
    EXPECT_EQ(IntersectAABBPlanes(kUnitBox, &plane, 1), c.kept) << c.distance;
  }
  EXPECT_TRUE(IntersectAABBPlanes(kUnitBox, nullptr, 0));

  Plane frustum[6] = {{{1, 0, 0}, 1},  {{-1, 0, 0}, 1}, {{0, 1, 0}, 1},
                      {{0, -1, 0}, 1}, {{0, 0, 1}, 1},  {{0, 0, -1}, 1}};
  EXPECT_TRUE(IntersectAABBFrustum(kUnitBox, frustum));
  EXPECT_FALSE(IntersectAABBFrustum({{0, 0, 3}, {0.5f, 0.5f, 0.5f}}, frustum));
}

TEST(BoxIntersection, MaskSelectsPlanes) {
  Plane planes[3] = {{{1, 0, 0}, 1}, {{1, 0, 0}, -10}, {{0, 1, 0}, 1}};
  EXPECT_FALSE(IntersectAABBPlanesMasked(kUnitBox, planes, 0b010));
  EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 0b101));
  // A zero mask reads no plane at all.
  EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, nullptr, 0));
}

TEST(BoxIntersection, DistanceBehindPlanesIsTheSmallestDepth) {
  Plane planes[3] = {{{1, 0, 0}, -3}, {{0, 1, 0}, -1}, {{0, 0, 1}, 5}};
  EXPECT_FLOAT_EQ(DistanceBehindPlanes({0, 0, 0}, planes, 3), 1.0f);
  EXPECT_EQ(DistanceBehindPlanes({4, 2, 0}, planes, 3), 0.0f);
  EXPECT_EQ(DistanceBehindPlanes({0, 0, 0}, planes, 0), 0.0f);
}

TEST(RayIntersection, BoxSlabs) {
  float tmin = 7, tmax = 7;
  ASSERT_TRUE(IntersectRayAABB({{-2, 0, 0}, {1, 0, 0}}, kUnitBox, tmin, tmax));
  EXPECT_FLOAT_EQ(tmin, 1.5f);
  EXPECT_FLOAT_EQ(tmax, 2.5f);

  ASSERT_TRUE(IntersectRayAABB({{0, 0, 0}, {0, 0, 2}}, kUnitBox, tmin, tmax));
  EXPECT_FLOAT_EQ(tmin, -0.25f);
  EXPECT_FLOAT_EQ(tmax, 0.25f);

  float distance = 7;
  EXPECT_FALSE(IntersectRayAABBDistance({{-2, 0, 0}, {-1, 0, 0}}, kUnitBox, distance));
  EXPECT_FALSE(IntersectRayAABBDistance({{-2, 2, 0}, {1, 0, 0}}, kUnitBox, distance));
  EXPECT_EQ(distance, 7);
  ASSERT_TRUE(IntersectRayAABBDistance({{0.2f, 0.1f, 3}, {0, 0, -1}}, kUnitBox, distance));
  EXPECT_FLOAT_EQ(distance, 2.5f);
}

TEST(RayIntersection, TriangleFromEitherSide) {
  Vector3f a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  float t = -1;
  ASSERT_TRUE(IntersectRayTriangle({{0.25f, 0.25f, 2}, {0, 0, -1}}, a, b, c, t));
  EXPECT_FLOAT_EQ(t, 2.0f);
  ASSERT_TRUE(IntersectRayTriangle({{0.25f, 0.25f, -3}, {0, 0, 1}}, a, b, c, t));
  EXPECT_FLOAT_EQ(t, 3.0f);
  ASSERT_TRUE(IntersectRayTriangle({{0.25f, 0.25f, 0}, {0, 0, 1}}, a, b, c, t));
  EXPECT_EQ(t, 0.0f);
  EXPECT_FALSE(IntersectRayTriangleAny({{0.75f, 0.75f, 2}, {0, 0, -1}}, a, b, c));
  EXPECT_FALSE(IntersectRayTriangleAny({{0.25f, 0.25f, 2}, {0, 0, 1}}, a, b, c));
  EXPECT_FALSE(IntersectRayTriangleAny({{0, 0, 1}, {1, 0, 0}}, a, b, c));
}

TEST(RayIntersection, PlaneAndSegment) {
  Plane floor{{0, 1, 0}, 0};
  float t = 42;
  EXPECT_FALSE(IntersectRayPlane({{0, 1, 0}, {1, 5e-7f, 0}}, floor, t));
  EXPECT_EQ(t, 42);
  EXPECT_FALSE(IntersectRayPlane({{0, 1, 0}, {0, 1, 0}}, floor, t));
  EXPECT_FLOAT_EQ(t, -1.0f);
  EXPECT_TRUE(IntersectRayPlane({{0, 2, 0}, {0, -1, 0}}, floor, t));
  EXPECT_FLOAT_EQ(t, 2.0f);

  Vector3f point{9, 9, 9};
  ASSERT_TRUE(IntersectSegmentPlane({1, 2, 3}, {1, 0, 3}, floor, point));
  EXPECT_EQ(point, Vector3f(1, 0, 3));
  ASSERT_TRUE(IntersectSegmentPlane({0, -1, 0}, {2, 1, 0}, floor, point));
  EXPECT_EQ(point, Vector3f(1, 0, 0));
  EXPECT_FALSE(IntersectSegmentPlane({0, 2, 0}, {0, 1, 0}, floor, point));
  EXPECT_FALSE(IntersectSegmentPlane({0, 2, 0}, {5, 2, 0}, floor, point));
}

}  // namespace
