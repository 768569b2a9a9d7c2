#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"
#include "ScriptingApi/Math/Vector4.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace vectortest {

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectVector(const Vector3& expected, const Vector3& actual) {
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.z, actual.z);
}

TEST(Vector3, NormalizesOnlyAboveTheThreshold) {
  struct Case {
    Vector3 input;
    Vector3 expected;
  };
  const Case cases[] = {
      {{1e-06f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{1e-05f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},  // exactly the threshold: not above it
      {{2e-05f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.x);
    ExpectVector(c.expected, Vector3::Normalize(c.input));
    Vector3 inPlace = c.input;
    inPlace.Normalize();
    ExpectVector(c.expected, inPlace);
    ExpectVector(c.expected, c.input.get_normalized());
  }
  EXPECT_EQ(0.0f, Vector2(1e-06f, 0.0f).get_normalized().x);
  EXPECT_EQ(1.0f, Vector2(2e-05f, 0.0f).get_normalized().x);
  EXPECT_EQ(0.0f, Vector4::Normalize(Vector4(1e-06f, 0.0f, 0.0f, 0.0f)).x);
}

TEST(Vector3, EqualityIsApproximateAndEqualsExact) {
  struct Case {
    Vector3 a, b;
    bool approximatelyEqual;
    bool exactlyEqual;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 9.9e-06f}, true, false},
      {{0, 0, 0}, {0, 0, 1.1e-05f}, false, false},
      {{1, 2, 3}, {1, 2, 3}, true, true},
      {{kNaN, 0, 0}, {kNaN, 0, 0}, false, true},  // NaN never ==, but Equals itself
      {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.b.z << " " << c.a.x);
    EXPECT_EQ(c.approximatelyEqual, c.a == c.b);
    EXPECT_EQ(!c.approximatelyEqual, c.a != c.b);
    EXPECT_EQ(c.exactlyEqual, c.a.Equals(zemra::Box(c.b).Get()));
  }
  EXPECT_FALSE(Vector3(1, 2, 3).Equals(nullptr));
  EXPECT_FALSE(Vector3(1, 2, 0).Equals(zemra::Box(Vector2(1, 2)).Get())) << "a boxed Vector2 is another type";
  EXPECT_TRUE(Vector2(0, 0) == Vector2(0, 9.9e-06f));
  EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 1.1e-05f));
  EXPECT_TRUE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, 9.9e-06f));
  EXPECT_FALSE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, 1.1e-05f));
  EXPECT_TRUE(Vector4(kNaN, 1, 2, 3).Equals(zemra::Box(Vector4(kNaN, 1, 2, 3)).Get()));
}

TEST(Vector3, NegatingZeroGivesNegativeZeroThatStillEqualsZero) {
  const Vector2 negated = -Vector2(0, 0);
  EXPECT_TRUE(std::signbit(negated.x));
  EXPECT_TRUE(std::signbit(negated.y));
  EXPECT_TRUE(negated == Vector2(0, 0));
  EXPECT_TRUE(negated.Equals(zemra::Box(Vector2(0, 0)).Get()));
}

TEST(Vector3, HashesMixComponentBitsWithTheShiftPattern) {
  const auto bits = [](float f) { return std::bit_cast<int32_t>(f); };
  // -1 has the sign bit set, so the right shifts must be arithmetic.
  EXPECT_EQ(bits(1.0f) ^ apitest::ShiftLeft(bits(2.0f), 2) ^ (bits(-1.0f) >> 2),
            Vector3(1, 2, -1).GetHashCode());
  EXPECT_EQ(bits(1.0f) ^ apitest::ShiftLeft(bits(2.0f), 2) ^ (bits(-3.0f) >> 2) ^ (bits(-4.0f) >> 1),
            Vector4(1, 2, -3, -4).GetHashCode());
}

TEST(Vector3, IndexersRaiseOutsideTheirRangeAndLeaveTheValue) {
  Vector3 v(1, 2, 3);
  EXPECT_EQ(3.0f, v.get_Item(2));
  EXPECT_THROW(v.set_Item(-1, 9.0f), zemra::IndexOutOfRangeException);
  ExpectVector({1, 2, 3}, v);
  EXPECT_THROW(v.get_Item(3), zemra::IndexOutOfRangeException);
  EXPECT_THROW(Vector2(1, 2).get_Item(2), zemra::IndexOutOfRangeException);
  EXPECT_THROW(Vector4(1, 2, 3, 4).get_Item(4), zemra::IndexOutOfRangeException);
  Vector4 w;
  w.set_Item(3, 5.0f);
  EXPECT_EQ(5.0f, w.w);
}

TEST(Vector3, LerpClampsAndAngleStaysInRange) {
  const Vector3 a(1, 2, 3), b(5, 6, 7);
  ExpectVector(b, Vector3::Lerp(a, b, 2.0f));
  ExpectVector(a, Vector3::Lerp(a, b, -1.0f));
  EXPECT_EQ(Vector2(5, 6).x, Vector2::Lerp({1, 2}, {5, 6}, 2.0f).x);
  EXPECT_EQ(4.0f, Vector4::Lerp({}, {8, 8, 8, 8}, 0.5f).w);

  EXPECT_FLOAT_EQ(0.0f, Vector3::Angle({1, 0, 0}, {1, 0, 0}));
  EXPECT_FLOAT_EQ(180.0f, Vector3::Angle({1, 0, 0}, {-1, 0, 0}));
  EXPECT_FLOAT_EQ(90.0f, Vector3::Angle({0, 0, 0}, {0, 3, 0}));
}

TEST(Vector3, ClampMagnitudeCrossDistanceAndConversions) {
  EXPECT_EQ(3.0f, Vector2::ClampMagnitude({3, 4}, 10.0f).x);
  const Vector2 clamped = Vector2::ClampMagnitude({3, 4}, 2.5f);
  EXPECT_FLOAT_EQ(1.5f, clamped.x);
  EXPECT_FLOAT_EQ(2.0f, clamped.y);
  ExpectVector({0, 0, 1}, Vector3::Cross({1, 0, 0}, {0, 1, 0}));
  EXPECT_FLOAT_EQ(5.0f, Vector3::Distance({0, 3, 0}, {0, 0, 4}));
  ExpectVector({1, 2, 0}, Vector3(Vector2(1, 2)));
  EXPECT_EQ(2.0f, Vector2(Vector3(1, 2, 3)).y);
  EXPECT_EQ(0.0f, Vector4(Vector3(1, 2, 3)).w);
  Vector3 scaled(1, 2, 3);
  scaled.Scale({2, 2, 2});
  ExpectVector({2, 4, 6}, scaled);
}

TEST(Vector3, TextForms) {
  EXPECT_EQ("(1.0, 2.5)", apitest::Text(Vector2(1, 2.5f).ToString()));
  EXPECT_EQ("(0.0, -1.0, 2.0)", apitest::Text(Vector3(-0.0f, -1, 2).ToString()));
  EXPECT_EQ("(1.0, 2.0, 3.0, 4.0)", apitest::Text(Vector4(1, 2, 3, 4).ToString()));
  const zemra::Ref<zemra::String> format = zemra::String::FromUtf8("F3");
  EXPECT_EQ("(1.000, 0.333, -2.500)", apitest::Text(Vector3(1, 1.0f / 3.0f, -2.5f).ToString(format.Get())));
  const zemra::Ref<zemra::String> bad = zemra::String::FromUtf8("Q");
  EXPECT_THROW(Vector3().ToString(bad.Get()), zemra::ArgumentException);
}

}  // namespace vectortest
