#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// Element-wise comparisons with a tolerance, printing both values on failure.
// Use as EXPECT_PRED_FORMAT3(AreNear, expected, actual, epsilon).

namespace math_test {

template <class T>
std::string Describe(const T& value, int count) {
  std::ostringstream out;
  out << "(";
  for (int i = 0; i < count; ++i)
    out << (i ? ", " : "") << value[i];
  out << ")";
  return out.str();
}

template <class T>
testing::AssertionResult AreNearN(const char* expectedText, const char* actualText, const T& expected,
                                  const T& actual, float epsilon, int count) {
  for (int i = 0; i < count; ++i) {
    if (!(std::fabs(expected[i] - actual[i]) <= epsilon))
      return testing::AssertionFailure()
             << actualText << " = " << Describe(actual, count) << " differs from " << expectedText << " = "
             << Describe(expected, count) << " at element " << i << " by more than " << epsilon;
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult AreNear(const char* e, const char* a, const char*, const Vector3f& expected,
                                        const Vector3f& actual, float epsilon) {
  return AreNearN(e, a, expected, actual, epsilon, 3);
}
inline testing::AssertionResult AreNear(const char* e, const char* a, const char*,
                                        const Quaternionf& expected, const Quaternionf& actual,
                                        float epsilon) {
  return AreNearN(e, a, expected, actual, epsilon, 4);
}
inline testing::AssertionResult AreNear(const char* e, const char* a, const char*, const Matrix3x3f& expected,
                                        const Matrix3x3f& actual, float epsilon) {
  return AreNearN(e, a, expected, actual, epsilon, 9);
}
inline testing::AssertionResult AreNear(const char* e, const char* a, const char*, const Matrix4x4f& expected,
                                        const Matrix4x4f& actual, float epsilon) {
  return AreNearN(e, a, expected, actual, epsilon, 16);
}

// q and -q are the same rotation.
inline testing::AssertionResult SameRotation(const char* e, const char* a, const char* eps,
                                             const Quaternionf& expected, const Quaternionf& actual,
                                             float epsilon) {
  const Quaternionf aligned = Dot(expected, actual) < 0.0f ? -actual : actual;
  return AreNear(e, a, eps, expected, aligned, epsilon);
}

inline Quaternionf AxisAngle(const Vector3f& unitAxis, float radians) {
  const float s = std::sin(radians * 0.5f);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians * 0.5f)};
}

inline Matrix3x3f Rows3x3(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2) {
  Matrix3x3f m;
  return m.SetAxesAsRows(r0, r1, r2);
}

inline Matrix4x4f Identity4x4() {
  Matrix4x4f m;
  return m.SetIdentity();
}

}  // namespace math_test
