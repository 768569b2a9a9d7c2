#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace quaterniontest {

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectNear(const Quaternion& expected, const Quaternion& actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
  EXPECT_NEAR(expected.w, actual.w, tolerance);
}

TEST(Quaternion, EulerTurnsZThenXThenY) {
  ExpectNear({1, 0, 0}, Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1));
  ExpectNear({0, -1, 0}, Quaternion::Euler(90, 0, 0) * Vector3(0, 0, 1));
  // z first: (1,0,0) turns to (0,1,0) about Z, then about X by 90 to (0,0,1).
  ExpectNear({0, 0, 1}, Quaternion::Euler(90, 0, 90) * Vector3(1, 0, 0));
  ExpectNear({0, 0, 0}, Quaternion::get_identity().get_eulerAngles());
  ExpectNear({0, 350, 0}, Quaternion::AngleAxis(-10, {0, 1, 0}).get_eulerAngles(), 1e-3f);
  ExpectNear({0, 6.1086526f, 0}, Quaternion::AngleAxis(-10, {0, 1, 0}).ToEulerRadians());
  ExpectNear({0, 0, 0}, Quaternion(0, 0, 0, 0).GetEulerRadians());  // too short: the identity
  ExpectNear({30, 40, 50}, Quaternion::Euler(30, 40, 50).get_eulerAngles(), 1e-3f);
}

TEST(Quaternion, AngleAxisNormalisesTheAxisAndRefusesAZeroOne) {
  ExpectNear(Quaternion::AngleAxis(90, {0, 1, 0}), Quaternion::AngleAxis(90, {0, 2, 0}));
  ExpectNear(Quaternion::get_identity(), Quaternion::AngleAxis(30, {0, 0, 0}));
  ExpectNear({0, std::sin(0.785398f), 0, std::cos(0.785398f)}, Quaternion::AngleAxis(90, {0, 1, 0}));
}

TEST(Quaternion, ComparisonAngleAndInverse) {
  const Quaternion identity = Quaternion::get_identity();
  const Quaternion flipped(0, 0, 0, -1);
  EXPECT_TRUE(identity != flipped) << "q and -q differ by dot";
  EXPECT_EQ(0.0f, Quaternion::Angle(identity, flipped));
  EXPECT_FALSE(identity != Quaternion(0, 0, 0.0001f, 1));
  EXPECT_NEAR(90.0f, Quaternion::Angle(identity, Quaternion::AngleAxis(90, {1, 0, 0})), 1e-3f);
  const Quaternion inverse = Quaternion::Inverse({0, 0, 0, 2});
  EXPECT_EQ(2.0f, inverse.w) << "the conjugate, not divided by the squared length";
  EXPECT_TRUE(std::signbit(inverse.x));
  ExpectNear(Quaternion::AngleAxis(-30, {0, 0, 1}),
             Quaternion::Inverse(Quaternion::AngleAxis(30, {0, 0, 1})));
  EXPECT_TRUE(identity.Equals(zemra::Box(Quaternion(0, 0, 0, 1)).Get()));
  EXPECT_FALSE(identity.Equals(zemra::Box(flipped).Get()));
  EXPECT_EQ("(0.0, 0.0, 0.0, 1.0)", apitest::Text(identity.ToString()));
}

TEST(Quaternion, ProductComposesRightThenLeft) {
  const Quaternion yaw = Quaternion::Euler(0, 90, 0);
  const Quaternion pitch = Quaternion::Euler(90, 0, 0);
  const Vector3 point(0, 0, 1);
  ExpectNear(yaw * (pitch * point), (yaw * pitch) * point);
  ExpectNear(Quaternion::Euler(90, 90, 0), yaw * pitch);
}

TEST(Quaternion, InterpolationsClampT) {
  const Quaternion a = Quaternion::get_identity();
  const Quaternion b = Quaternion::AngleAxis(90, {0, 1, 0});
  ExpectNear(Quaternion::Slerp(a, b, 0), Quaternion::Slerp(a, b, -3));
  ExpectNear(Quaternion::Slerp(a, b, 1), Quaternion::Slerp(a, b, 7));
  ExpectNear(Quaternion::Lerp(a, b, 0), Quaternion::Lerp(a, b, -3));
  ExpectNear(b, Quaternion::Lerp(a, b, 7));
  ExpectNear(Quaternion::AngleAxis(45, {0, 1, 0}), Quaternion::Slerp(a, b, 0.5f));
  // Opposite signs of one rotation blend to that rotation.
  ExpectNear(b, Quaternion::Lerp(b, {-b.x, -b.y, -b.z, -b.w}, 0.5f));
}

TEST(Quaternion, LookRotation) {
  ExpectNear({1, 0, 0}, Quaternion::LookRotation({1, 0, 0}) * Vector3(0, 0, 1));
  {
    LogCapture log;
    ExpectNear({0, 1, 0}, Quaternion::LookRotation({0, 1, 0}, {0, 1, 0}) * Vector3(0, 0, 1));
    EXPECT_FALSE(log.Contains("Look rotation viewing vector is zero"));
  }
  LogCapture log;
  ExpectNear(Quaternion::get_identity(), Quaternion::LookRotation({0, 0, 0}));
  const std::string text = log.Text();
  const size_t first = text.find("Look rotation viewing vector is zero");
  ASSERT_NE(std::string::npos, first);
  EXPECT_EQ(std::string::npos, text.find("Look rotation viewing vector is zero", first + 1))
      << "once per call";
}

}  // namespace quaterniontest
