#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

using math_test::AreNear;
using math_test::Rows3x3;

namespace {

Matrix3x3f Identity3x3() {
  Matrix3x3f m;
  return m.SetIdentity();
}

Matrix3x3f Product(Matrix3x3f a, const Matrix3x3f& b) {
  return a.MultiplyInPlace(b);
}

Matrix3x3f Transposed(Matrix3x3f m) {
  return m.Transpose();
}

Matrix3x3f FromRows(const float (&rows)[3][3]) {
  return Rows3x3({rows[0][0], rows[0][1], rows[0][2]}, {rows[1][0], rows[1][1], rows[1][2]},
                 {rows[2][0], rows[2][1], rows[2][2]});
}

TEST(Matrix3x3, MultiplyInPlaceIsThisTimesOther) {
  const Matrix3x3f a = Rows3x3({1, 2, 0}, {0, 1, 0}, {0, 0, 1});  // shear
  Matrix3x3f b;
  b.SetScale({2, 3, 4});
  EXPECT_PRED_FORMAT3(AreNear, Rows3x3({2, 6, 0}, {0, 3, 0}, {0, 0, 4}), Product(a, b), 0.0f);
  EXPECT_PRED_FORMAT3(AreNear, Rows3x3({2, 4, 0}, {0, 3, 0}, {0, 0, 4}), Product(b, a), 0.0f);
}

TEST(Matrix3x3, InvertAndInvertTranspose) {
  struct Case {
    const char* name;
    Matrix3x3f m, inverse;
  };
  const Case cases[] = {
      {"scale", Rows3x3({2, 0, 0}, {0, 4, 0}, {0, 0, 8}),
       Rows3x3({0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.125f})},
      {"shear", Rows3x3({1, 2, 0}, {0, 1, 0}, {0, 0, 1}), Rows3x3({1, -2, 0}, {0, 1, 0}, {0, 0, 1})},
      {"rotation", Rows3x3({0, -1, 0}, {1, 0, 0}, {0, 0, 1}), Rows3x3({0, 1, 0}, {-1, 0, 0}, {0, 0, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix3x3f inverse = c.m;
    EXPECT_TRUE(inverse.Invert());
    EXPECT_PRED_FORMAT3(AreNear, c.inverse, inverse, 1e-6f);
    Matrix3x3f normalMatrix = c.m;
    EXPECT_TRUE(normalMatrix.InvertTranspose());
    EXPECT_PRED_FORMAT3(AreNear, Transposed(c.inverse), normalMatrix, 1e-6f);
  }

  // A zero scale above a transform cannot be undone: the zero matrix, not infinities.
  Matrix3x3f singular = Rows3x3({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
  Matrix3x3f zero;
  zero.SetZero();
  EXPECT_FALSE(singular.Invert());
  EXPECT_PRED_FORMAT3(AreNear, zero, singular, 0.0f);
  singular = Rows3x3({1, 2, 3}, {2, 4, 6}, {0, 0, 1});
  EXPECT_FALSE(singular.InvertTranspose());
  EXPECT_PRED_FORMAT3(AreNear, zero, singular, 0.0f);
}

TEST(Matrix3x3, RotationBetweenVectors) {
  struct Case {
    const char* name;
    Vector3f from, to;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {"quarter turn", {1, 0, 0}, {0, 1, 0}},
      {"general", Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5f, 1))},
      {"parallel", {0, s, s}, {0, s, s}},
      {"opposite", {0, s, s}, {0, -s, -s}},
      {"opposite along x", {1, 0, 0}, {-1, 0, 0}},
      {"nearly opposite", Normalize(Vector3f(1, 0.01f, 0)), {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float rows[3][3];
    RotationBetweenVectors(c.from, c.to, rows);
    const Matrix3x3f r = FromRows(rows);
    EXPECT_PRED_FORMAT3(AreNear, c.to, r.MultiplyVector3(c.from), 1e-5f);
    EXPECT_PRED_FORMAT3(AreNear, Identity3x3(), Product(r, Transposed(r)), 1e-5f);

    Matrix3x3f stored;
    stored.SetFromToRotation(c.from, c.to);
    EXPECT_PRED_FORMAT3(AreNear, r, stored, 0.0f);
  }

  float rows[3][3];
  RotationBetweenVectors(Vector3f::zAxis, -Vector3f::zAxis, rows);
  EXPECT_PRED_FORMAT3(AreNear, Rows3x3({1, 0, 0}, {0, -1, 0}, {0, 0, -1}), FromRows(rows), 0.0f);

  // Within the opposite tolerance the result is a half turn: from goes to -from, not exactly to `to`.
  const Vector3f from = Normalize(Vector3f(1, 0.001f, 0));
  RotationBetweenVectors(from, -Vector3f::xAxis, rows);
  EXPECT_PRED_FORMAT3(AreNear, -from, FromRows(rows).MultiplyVector3(from), 1e-6f);
}

TEST(Matrix3x3, LookRotationToMatrix) {
  Matrix3x3f out;
  ASSERT_TRUE(LookRotationToMatrix({0, 0, 3}, {0, 2, 0}, out));
  EXPECT_PRED_FORMAT3(AreNear, Identity3x3(), out, 0.0f);

  ASSERT_TRUE(LookRotationToMatrix({1, 0, 1}, {0, 1, 0}, out));
  EXPECT_PRED_FORMAT3(AreNear, Normalize(Vector3f(1, 0, 1)), out.MultiplyVector3(Vector3f::zAxis), 1e-6f);
  EXPECT_PRED_FORMAT3(AreNear, Vector3f::yAxis, out.MultiplyVector3(Vector3f::yAxis), 1e-6f);

  // Degenerate inputs give the identity and false.
  const Vector3f failing[][2] = {{{0, 0, 0}, {0, 1, 0}}, {{0, 1e-6f, 0}, {0, 1, 0}}, {{0, -4, 0}, {0, 1, 0}}};
  for (const auto& inputs : failing) {
    SCOPED_TRACE(math_test::Describe(inputs[0], 3));
    out = Rows3x3({9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    EXPECT_FALSE(LookRotationToMatrix(inputs[0], inputs[1], out));
    EXPECT_PRED_FORMAT3(AreNear, Identity3x3(), out, 0.0f);
  }
}

}  // namespace
