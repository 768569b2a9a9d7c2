#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

using math_test::AreNear;
using math_test::AxisAngle;
using math_test::SameRotation;

namespace {

constexpr float kDegree = kPI / 180.0f;

// The rotation by q as q·v·q⁻¹ with Hamilton products, the definition the matrix forms must agree with.
Vector3f RotateByHamiltonProducts(const Quaternionf& q, const Vector3f& v) {
  const Quaternionf r = q * Quaternionf(v.x, v.y, v.z, 0.0f) * Conjugate(q);
  return {r.x, r.y, r.z};
}

TEST(Quaternion, MatrixAndVectorRotationAgreeWithHamiltonProduct) {
  const Quaternionf rotations[] = {Quaternionf::identity, AxisAngle(Vector3f::zAxis, 90 * kDegree),
                                   Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f)),
                                   AxisAngle(Normalize(Vector3f(1, 1, 1)), 200 * kDegree)};
  const Vector3f v(0.5f, -2.0f, 3.0f);
  for (const Quaternionf& q : rotations) {
    SCOPED_TRACE(math_test::Describe(q, 4));
    const Vector3f expected = RotateByHamiltonProducts(q, v);
    EXPECT_PRED_FORMAT3(AreNear, expected, RotateVectorByQuaternion(q, v), 1e-5f);

    Matrix3x3f m3;
    QuaternionToMatrix3x3(q, m3);
    EXPECT_PRED_FORMAT3(AreNear, expected, m3.MultiplyVector3(v), 1e-5f);

    Matrix4x4f m4;
    QuaternionToMatrix4x4(q, m4);
    Vector3f transformed;
    TransformPoints3x4(m4, &v, &transformed, 1);
    EXPECT_PRED_FORMAT3(AreNear, expected, transformed, 1e-5f);
    EXPECT_EQ(0.0f, m4[12]);
    EXPECT_EQ(1.0f, m4[15]);
  }
}

TEST(Quaternion, MatrixLayoutIsColumnMajor) {
  const Quaternionf q(0.1f, 0.2f, 0.3f, 0.9f);
  Matrix4x4f m;
  QuaternionToMatrix4x4(q, m);
  EXPECT_FLOAT_EQ(2 * q.x * q.y + 2 * q.w * q.z, m[1]);
  EXPECT_FLOAT_EQ(2 * q.x * q.y - 2 * q.w * q.z, m[4]);
}

TEST(Quaternion, EulerToQuaternionTurnsAboutZThenXThenY) {
  EXPECT_PRED_FORMAT3(AreNear, Quaternionf(0.296892f, 0.215672f, 0.4418f, 0.818629f),
                      EulerToQuaternion(Vector3f(0.3f, 0.7f, 1.1f)), 1e-5f);

  const Vector3f angles(0.4f, -1.2f, 2.5f);
  const Quaternionf expected = AxisAngle(Vector3f::yAxis, angles.y) * AxisAngle(Vector3f::xAxis, angles.x) *
                               AxisAngle(Vector3f::zAxis, angles.z);
  EXPECT_PRED_FORMAT3(AreNear, expected, EulerToQuaternion(angles), 1e-6f);
}

TEST(Quaternion, QuaternionToEulerWrapsIntoPositiveAngles) {
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(0, 6.1086524f, 0),
                      QuaternionToEuler(AxisAngle(Vector3f::yAxis, -10 * kDegree)), 1e-6f);
  EXPECT_EQ(Vector3f::zero, QuaternionToEuler(Quaternionf::identity));

  // Away from the poles the angles come back as given (in 0 .. 2π).
  const Vector3f roundTrips[] = {{0.3f, 0.7f, 1.1f}, {1.2f, 5.9f, 3.0f}, {5.0f, 0.1f, 6.0f}, {0, 0, 4.0f}};
  for (const Vector3f& angles : roundTrips) {
    SCOPED_TRACE(math_test::Describe(angles, 3));
    EXPECT_PRED_FORMAT3(AreNear, angles, QuaternionToEuler(EulerToQuaternion(angles)), 2e-5f);
  }
}

TEST(Quaternion, Matrix3x3ToEulerAnglesAtThePoles) {
  struct Case {
    const char* name;
    Vector3f angles;  // built into a matrix by EulerToQuaternion
    Vector3f expected;
  };
  const Case cases[] = {
      {"x +90 degrees", {kHalfPI, 0, 0}, {kHalfPI, 0, 0}},
      {"x -90 degrees", {-kHalfPI, 0, 0}, {kThreeHalvesPI, 0, 0}},
      // At a pole y and z turn about the same axis: y takes the whole turn and z is 0.
      {"x +90 with y and z", {kHalfPI, 0.5f, 0.25f}, {kHalfPI, 0.25f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix3x3f m;
    QuaternionToMatrix3x3(EulerToQuaternion(c.angles), m);
    Vector3f angles = Vector3f::zero;
    EXPECT_FALSE(Matrix3x3ToEulerAngles(m, angles));
    EXPECT_PRED_FORMAT3(AreNear, c.expected, angles, 1e-5f);
  }

  // Exactly 90 degrees about x: m(1, 2) = -1.
  Vector3f angles;
  EXPECT_FALSE(Matrix3x3ToEulerAngles(math_test::Rows3x3({1, 0, 0}, {0, 0, -1}, {0, 1, 0}), angles));
  EXPECT_EQ(Vector3f(kHalfPI, 0, 0), angles);
}

TEST(Quaternion, Matrix3x3ToEulerAnglesWrapsOnlyBeyondTheTolerance) {
  struct Case {
    float zAngle, expectedZ;
  };
  const Case cases[] = {
      {-0.00005f, -0.00005f}, {-0.0002f, kTwoPI - 0.0002f}, {-3.0f, kTwoPI - 3.0f}, {3.0f, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zAngle);
    const float cz = std::cos(c.zAngle), sz = std::sin(c.zAngle);
    Vector3f angles;
    EXPECT_TRUE(Matrix3x3ToEulerAngles(math_test::Rows3x3({cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}), angles));
    EXPECT_FLOAT_EQ(c.expectedZ, angles.z);
  }
}

TEST(Quaternion, Matrix3x3ToQuaternionRoundTripsThroughEveryBranch) {
  const Quaternionf rotations[] = {
      AxisAngle(Normalize(Vector3f(1, 2, 3)), 40 * kDegree),   // positive trace
      AxisAngle(Vector3f::xAxis, 180 * kDegree),               // x is the largest diagonal element
      AxisAngle(Vector3f::yAxis, 180 * kDegree),               // y
      AxisAngle(Vector3f::zAxis, 180 * kDegree),               // z
      AxisAngle(Normalize(Vector3f(1, 1, 0)), 180 * kDegree),  // x and y tie
      AxisAngle(Normalize(Vector3f(-1, 3, 2)), 170 * kDegree),
  };
  for (const Quaternionf& q : rotations) {
    SCOPED_TRACE(math_test::Describe(q, 4));
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    const Quaternionf back = Matrix3x3ToQuaternion(m);
    EXPECT_PRED_FORMAT3(SameRotation, q, back, 1e-5f);
    EXPECT_NEAR(1.0f, Magnitude(back), 1e-6f);
  }
}

TEST(Quaternion, QuaternionSlerp) {
  const Quaternionf a = AxisAngle(Vector3f::yAxis, 0.0f);
  const Quaternionf b = AxisAngle(Vector3f::yAxis, 90 * kDegree);
  EXPECT_PRED_FORMAT3(AreNear, a, QuaternionSlerp(a, b, 0.0f), 1e-6f);
  EXPECT_PRED_FORMAT3(AreNear, b, QuaternionSlerp(a, b, 1.0f), 1e-6f);
  EXPECT_PRED_FORMAT3(AreNear, AxisAngle(Vector3f::yAxis, 30 * kDegree), QuaternionSlerp(a, b, 1.0f / 3.0f),
                      1e-6f);
  // The short way round: -b is the same rotation as b.
  EXPECT_PRED_FORMAT3(AreNear, AxisAngle(Vector3f::yAxis, 45 * kDegree), QuaternionSlerp(a, -b, 0.5f), 1e-6f);

  // Close rotations take the normalised linear blend.
  const Quaternionf c = AxisAngle(Vector3f::xAxis, 20 * kDegree);
  const Quaternionf halfway = QuaternionSlerp(a, c, 0.5f);
  EXPECT_PRED_FORMAT3(AreNear, Normalize(a + (c - a) * 0.5f), halfway, 0.0f);
  EXPECT_PRED_FORMAT3(AreNear, AxisAngle(Vector3f::xAxis, 10 * kDegree), halfway, 1e-6f);

  const Quaternionf q = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f));
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    EXPECT_PRED_FORMAT3(AreNear, q, QuaternionSlerp(q, -q, t), 1e-6f);
  }
}

TEST(Quaternion, QuaternionAngleBetween) {
  const Quaternionf q = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f));
  EXPECT_NEAR(kHalfPI, QuaternionAngleBetween(Quaternionf::identity, AxisAngle(Vector3f::xAxis, kHalfPI)),
              1e-6f);
  EXPECT_NEAR(0.0f, QuaternionAngleBetween(q, -q), 1e-3f);
  // A dot product rounded just above 1 is clamped rather than giving NaN.
  const Quaternionf slightlyLong = q * 1.0000002f;
  EXPECT_EQ(0.0f, QuaternionAngleBetween(slightlyLong, slightlyLong));
}

TEST(Quaternion, LookRotationToQuaternion) {
  struct Case {
    const char* name;
    Vector3f forward, up;
    bool ok;
    Quaternionf expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Quaternionf untouched(9, 9, 9, 9);
  const Case cases[] = {
      {"along z", {0, 0, 5}, {0, 1, 0}, true, Quaternionf::identity},
      {"along x", {1, 0, 0}, {0, 1, 0}, true, AxisAngle(Vector3f::yAxis, kHalfPI)},
      {"up need not be perpendicular", {0, 0, 1}, {0, 1, 1}, true, Quaternionf::identity},
      {"upside down", {0, 0, 1}, {0, -1, 0}, true, AxisAngle(Vector3f::zAxis, kPI)},
      {"forward parallel to up", {0, 2, 0}, {0, 1, 0}, false, untouched},
      {"zero forward", {0, 0, 0}, {0, 1, 0}, false, untouched},
      {"NaN forward", {nan, 0, 1}, {0, 1, 0}, false, untouched},
      {"infinite forward", {0, 0, inf}, {0, 1, 0}, false, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Quaternionf out = untouched;
    EXPECT_EQ(c.ok, LookRotationToQuaternion(c.forward, c.up, out));
    EXPECT_PRED_FORMAT3(SameRotation, c.expected, out, 1e-6f);
  }
}

}  // namespace
