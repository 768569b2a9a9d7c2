#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "ScriptingApi/Math/Bounds.h"
#include "ScriptingApi/Math/Plane.h"
#include "ScriptingApi/Math/Ray.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace boundstest {

using OrvexEngine::Bounds;
using OrvexEngine::Plane;
using OrvexEngine::Ray;
using OrvexEngine::Vector3;

TEST(Bounds, DerivedCornersAndGrowth) {
  Bounds box({0, 0, 0}, {2, 4, 6});
  EXPECT_TRUE(box.get_extents() == Vector3(1, 2, 3));
  EXPECT_TRUE(box.get_min() == Vector3(-1, -2, -3));
  EXPECT_TRUE(box.get_max() == Vector3(1, 2, 3));
  box.Encapsulate(Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(box == Bounds({0, 0, 0}, {2, 4, 6})) << "a point inside changes nothing";

  Bounds point;
  point.Encapsulate(Vector3(1, 1, 1));
  EXPECT_TRUE(point.get_center() == Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(point.get_extents() == Vector3(0.5f, 0.5f, 0.5f));

  Bounds grown({0, 0, 0}, {2, 2, 2});
  grown.Expand(2);
  EXPECT_TRUE(grown.get_extents() == Vector3(2, 2, 2));
  grown.Expand(-8);
  EXPECT_FALSE(grown.Intersects(grown)) << "negative extents intersect nothing";

  Bounds moved({0, 0, 0}, {2, 2, 2});
  moved.set_min({5, 0, 0});
  EXPECT_LT(moved.get_extents().x, 0.0f);
  EXPECT_EQ(1.0f, moved.get_max().x) << "the opposite corner stays";
}

TEST(Bounds, IntersectsContainsAndDistance) {
  const Bounds a({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(a.Intersects(Bounds({2, 0, 0}, {2, 2, 2}))) << "touching faces";
  EXPECT_FALSE(a.Intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
  EXPECT_TRUE(a.Contains({1, 0, 0})) << "a face is inside";
  EXPECT_FALSE(a.Contains({1.01f, 0, 0}));
  EXPECT_FLOAT_EQ(0.0f, a.SqrDistance({0.5f, 0, 0}));
  EXPECT_FLOAT_EQ(4.0f + 9.0f, a.SqrDistance({3, 4, 0}));
}

TEST(Bounds, IntersectRay) {
  const Bounds box({0, 0, 0}, {2, 2, 2});
  float distance = 42.0f;
  EXPECT_TRUE(box.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), distance));
  EXPECT_FLOAT_EQ(4.0f, distance);
  EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, {0, 0, 1}), distance));
  EXPECT_FLOAT_EQ(-1.0f, distance) << "from inside: minus the extent";
  distance = 42.0f;
  EXPECT_FALSE(box.IntersectRay(Ray({0, 0, -5}, {0, 0, -1}), distance));
  EXPECT_EQ(42.0f, distance) << "a miss leaves the distance";
  EXPECT_TRUE(box.IntersectRay(Ray({0.5f, 0.5f, -5}, {0, 0, 1})));
}

TEST(Bounds, EqualityHashAndText) {
  const Bounds a({1, 2, 3}, {2, 2, 2});
  EXPECT_TRUE(a == Bounds({1, 2, 3.000001f}, {2, 2, 2}));
  EXPECT_FALSE(a.Equals(zemra::Box(Bounds({1, 2, 3.000001f}, {2, 2, 2})).Get()));
  EXPECT_TRUE(a.Equals(zemra::Box(a).Get()));
  EXPECT_EQ(a.get_center().GetHashCode() ^ (a.get_extents().GetHashCode() << 2), a.GetHashCode());
  EXPECT_EQ("Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)", apitest::Text(a.ToString()));
}

TEST(Ray, NormalisesItsDirection) {
  const Ray ray({1, 0, 0}, {0, 0, 10});
  EXPECT_TRUE(ray.get_direction() == Vector3(0, 0, 1));
  EXPECT_TRUE(ray.GetPoint(2) == Vector3(1, 0, 2));
  EXPECT_TRUE(Ray({0, 0, 0}, {0, 0, 0}).get_direction() == Vector3(0, 0, 0));
  EXPECT_EQ("Origin: (1.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)", apitest::Text(ray.ToString()));
}

TEST(Plane, DistanceSideAndRaycast) {
  const Plane plane({0, 2, 0}, {0, 3, 0});
  EXPECT_EQ(-3.0f, plane.get_distance());
  EXPECT_TRUE(plane.get_normal() == Vector3(0, 1, 0));
  EXPECT_EQ(2.0f, plane.GetDistanceToPoint({7, 5, 1}));
  EXPECT_TRUE(plane.GetSide({0, 4, 0}));
  EXPECT_FALSE(plane.GetSide({0, 3, 0}));

  float enter = 9.0f;
  EXPECT_FALSE(plane.Raycast(Ray({0, 0, 0}, {1, 0, 0}), enter));
  EXPECT_EQ(0.0f, enter) << "parallel";
  EXPECT_TRUE(plane.Raycast(Ray({0, 0, 0}, {0, 1, 0}), enter));
  EXPECT_FLOAT_EQ(3.0f, enter);
  EXPECT_FALSE(plane.Raycast(Ray({0, 0, 0}, {0, -1, 0}), enter));
  EXPECT_FLOAT_EQ(-3.0f, enter) << "behind the origin: set, but no hit";
}

}  // namespace boundstest
