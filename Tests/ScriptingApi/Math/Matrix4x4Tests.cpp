#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace matrixtest {

using OrvexEngine::Matrix4x4;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

Matrix4x4 Sequential() {
  Matrix4x4 m;
  for (int i = 0; i < 16; ++i)
    m.set_Item(i, static_cast<float>(i + 1));
  return m;
}

TEST(Matrix4x4, ElementsAreColumnMajor) {
  Matrix4x4 m = Sequential();
  EXPECT_EQ(10.0f, m.get_Item(1, 2)) << "row 1, column 2 is storage index 9";
  EXPECT_EQ(m.m12, m.get_Item(9));
  EXPECT_EQ(13.0f, m.m03);
  EXPECT_EQ(4.0f, m.GetColumn(0).w);
  EXPECT_EQ(5.0f, m.GetRow(0).y);
  EXPECT_THROW(m.GetColumn(4), zemra::IndexOutOfRangeException);
  EXPECT_THROW(m.set_Item(-1, 0.0f), zemra::IndexOutOfRangeException);
  m.SetRow(3, {0, 0, 0, 1});
  EXPECT_EQ(0.0f, m.m30);
  EXPECT_EQ(1.0f, m.m33);
}

TEST(Matrix4x4, TRSAndTransforms) {
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::get_identity(), {2, 2, 2});
  EXPECT_EQ(2.0f, m.m00);
  EXPECT_EQ(2.0f, m.m11);
  EXPECT_EQ(2.0f, m.m22);
  EXPECT_EQ(3.0f, m.m23);
  const Vector3 point = m.MultiplyPoint3x4({1, 1, 1});
  EXPECT_EQ(3.0f, point.x);
  EXPECT_EQ(5.0f, point.z);
  EXPECT_EQ(2.0f, m.MultiplyVector({1, 1, 1}).x) << "no translation";
  const Matrix4x4 turn = Matrix4x4::TRS({}, Quaternion::Euler(0, 90, 0), {1, 1, 1});
  EXPECT_NEAR(1.0f, turn.MultiplyVector({0, 0, 1}).x, 1e-6f);
}

TEST(Matrix4x4, PerspectiveDividesByWAndOrthoMapsTheBox) {
  const Matrix4x4 projection = Matrix4x4::Perspective(90, 1, 1, 100);
  EXPECT_NEAR(1.0f, projection.m11, 1e-6f);
  EXPECT_EQ(-1.0f, projection.m32);
  EXPECT_EQ(0.0f, projection.m33);
  const Vector3 divided = projection.MultiplyPoint({1, 1, -2});
  const Vector3 undivided = projection.MultiplyPoint3x4({1, 1, -2});
  EXPECT_NEAR(0.5f, divided.x, 1e-6f);
  EXPECT_NEAR(1.0f, undivided.x, 1e-6f);
  EXPECT_NEAR(-1.0f, projection.MultiplyPoint({0, 0, -1}).z, 1e-5f) << "OpenGL depth: near maps to -1";

  const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
  const Vector3 corner = ortho.MultiplyPoint({2, 1, -10});
  EXPECT_FLOAT_EQ(1.0f, corner.x);
  EXPECT_FLOAT_EQ(1.0f, corner.y);
  EXPECT_FLOAT_EQ(1.0f, corner.z);
}

TEST(Matrix4x4, InverseTransposeAndSingularMatrices) {
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  EXPECT_TRUE((m * m.get_inverse()) == Matrix4x4::get_identity());
  Matrix4x4 result = Sequential();
  EXPECT_TRUE(Matrix4x4::Invert(m, result));
  EXPECT_TRUE(result == m.get_inverse());
  EXPECT_EQ(Sequential().m12, Sequential().get_transpose().m21);

  const Matrix4x4 zero = Matrix4x4::get_zero();
  EXPECT_TRUE(Matrix4x4::Inverse(zero).Equals(zemra::Box(zero).Get()));
  Matrix4x4 singular = Matrix4x4::get_identity();
  singular.SetRow(2, {0, 0, 0, 0});
  result = Sequential();
  EXPECT_FALSE(Matrix4x4::Invert(singular, result));
  EXPECT_TRUE(result.Equals(zemra::Box(zero).Get())) << "the destination is zeroed";
}

TEST(Matrix4x4, IdentityTestIsStrict) {
  struct Case {
    int index;
    float value;
    bool identity;
  };
  const Case cases[] = {{0, 1.00001f, false}, {0, 1.000009f, true}, {4, 1e-5f, false}, {4, 9e-6f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Matrix4x4 m = Matrix4x4::get_identity();
    m.set_Item(c.index, c.value);
    EXPECT_EQ(c.identity, m.get_isIdentity());
  }
}

TEST(Matrix4x4, EqualityHashAndText) {
  Matrix4x4 near = Matrix4x4::get_identity();
  near.m33 = 1.000001f;
  EXPECT_TRUE(near == Matrix4x4::get_identity());
  EXPECT_FALSE(near.Equals(zemra::Box(Matrix4x4::get_identity()).Get()));
  const Matrix4x4 m = Sequential();
  EXPECT_EQ(m.GetColumn(0).GetHashCode() ^ (m.GetColumn(1).GetHashCode() << 2) ^
                (m.GetColumn(2).GetHashCode() >> 2) ^ (m.GetColumn(3).GetHashCode() >> 1),
            m.GetHashCode());
  const Vector4 product = m * Vector4(1, 0, 0, 0);
  EXPECT_EQ(3.0f, product.z);
  const std::string text = apitest::Text(Matrix4x4::get_identity().ToString());
  EXPECT_EQ(0u, text.find("1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000"));
}

}  // namespace matrixtest
