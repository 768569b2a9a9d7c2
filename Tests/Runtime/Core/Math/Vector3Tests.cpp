#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Vector3.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

using math_test::AreNear;

namespace {

TEST(Vector3, CrossIsRightHandedAndIndexReachesEveryComponent) {
  EXPECT_EQ(Vector3f::zAxis, Cross(Vector3f::xAxis, Vector3f::yAxis));
  EXPECT_EQ(Vector3f::xAxis, Cross(Vector3f::yAxis, Vector3f::zAxis));
  Vector3f v(1.0f, 2.0f, 3.0f);
  v[2] = 7.0f;
  EXPECT_EQ(Vector3f(1.0f, 2.0f, 7.0f), v);
  EXPECT_EQ(2.0f, v[1]);
}

struct OrthonormalizeCase {
  const char* name;
  Vector3f a, b;
  Vector3f expectedA, expectedB;
};

TEST(Vector3, OrthonormalizePair) {
  const Vector3f perpendicularToX = AnyPerpendicularUnitVector(Vector3f::xAxis);
  const OrthonormalizeCase cases[] = {
      {"general", {2, 0, 0}, {3, 4, 0}, {1, 0, 0}, {0, 1, 0}},
      {"b keeps its side", {0, 0, 5}, {1, 0, -7}, {0, 0, 1}, {1, 0, 0}},
      {"zero a becomes the x axis", {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {"tiny a becomes the x axis", {0, 1e-6f, 0}, {0, 0, 2}, {1, 0, 0}, {0, 0, 1}},
      {"b parallel to a", {3, 0, 0}, {-6, 0, 0}, {1, 0, 0}, perpendicularToX},
      {"zero b", {0, 2, 0}, {0, 0, 0}, {0, 1, 0}, AnyPerpendicularUnitVector(Vector3f::yAxis)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3f a = c.a, b = c.b;
    OrthonormalizePair(a, b);
    EXPECT_PRED_FORMAT3(AreNear, c.expectedA, a, 1e-6f);
    EXPECT_PRED_FORMAT3(AreNear, c.expectedB, b, 1e-6f);
  }
}

TEST(Vector3, AnyPerpendicularUnitVector) {
  struct Case {
    Vector3f n, expected;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {{0, 0, 1}, {0, -1, 0}},  // |z| above 0.70710677: built in the y-z plane
      {{0, 0.6f, 0.8f}, {0, -0.8f, 0.6f}},
      {{1, 0, 0}, {0, 1, 0}},  // otherwise in the x-y plane
      {{0, 1, 0}, {-1, 0, 0}},
      {{s, 0, s}, {0, 1, 0}},  // sqrt(0.5) is not above the threshold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(math_test::Describe(c.n, 3));
    const Vector3f p = AnyPerpendicularUnitVector(c.n);
    EXPECT_PRED_FORMAT3(AreNear, c.expected, p, 1e-6f);
    EXPECT_NEAR(0.0f, Dot(p, c.n), 1e-6f);
  }
}

struct NormalizeScaledCase {
  const char* name;
  Vector3f v;
  Vector3f expected;
  float factor, largest;
};

TEST(Vector3, NormalizeScaled) {
  const float h = std::sqrt(0.5f);
  const NormalizeScaledCase cases[] = {
      {"y largest", {3, 4, 0}, {0.6f, 0.8f, 0}, 0.8f, 4},
      {"negative largest keeps its sign", {-4, 3, 0}, {-0.8f, 0.6f, 0}, 0.8f, 4},
      {"tie goes to x", {-2, 2, 0}, {-h, h, 0}, h, 2},
      {"z largest", {0, -1, 1e3f}, {0, -1e-3f, 1}, 0.9999995f, 1e3f},
      {"would overflow when squared", {3e30f, 0, 4e30f}, {0.6f, 0, 0.8f}, 0.8f, 4e30f},
      {"all below the vector epsilon", {3e-6f, -4e-6f, 0}, {0, 1, 0}, 0, 1},
      {"tiny components are dropped", {1, 5e-6f, -5e-6f}, {1, 0, 0}, 1, 1},
      {"zero", {0, 0, 0}, {0, 1, 0}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float factor = -1, largest = -1;
    const Vector3f result = NormalizeScaled(c.v, factor, largest);
    EXPECT_PRED_FORMAT3(AreNear, c.expected, result, 1e-6f);
    EXPECT_FLOAT_EQ(c.factor, factor);
    EXPECT_FLOAT_EQ(c.largest, largest);
  }
}

TEST(Vector3, NormalizeScaledWithInverseLength) {
  float inverseLength = -1;
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(0, 0.6f, -0.8f),
                      NormalizeScaledWithInverseLength({0, 6, -8}, inverseLength), 1e-6f);
  EXPECT_FLOAT_EQ(0.1f, inverseLength);

  NormalizeScaledWithInverseLength({2e30f, 0, 0}, inverseLength);
  EXPECT_FLOAT_EQ(0.5e-30f, inverseLength);

  EXPECT_EQ(Vector3f::yAxis, NormalizeScaledWithInverseLength(Vector3f::zero, inverseLength));
  EXPECT_EQ(0.0f, inverseLength);
}

}  // namespace
