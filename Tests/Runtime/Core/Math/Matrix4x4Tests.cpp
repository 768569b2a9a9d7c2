#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

using math_test::AreNear;
using math_test::AxisAngle;
using math_test::Identity4x4;

namespace {

const Vector3f kPosition(1.0f, -2.0f, 3.5f);
const Quaternionf kRotation = Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.8f));
const Vector3f kScale(2.0f, 0.5f, 3.0f);

Matrix4x4f FromElements(const float (&elements)[16]) {
  Matrix4x4f m;
  std::memcpy(m.m_Data, elements, sizeof(elements));
  return m;
}

Matrix4x4f Product(Matrix4x4f a, const Matrix4x4f& b) {
  return a *= b;
}

Matrix4x4f TRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s) {
  Matrix4x4f m;
  return m.SetTRS(p, q, s);
}

Matrix4x4f Perspective() {
  Matrix4x4f m;
  return m.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
}

TEST(Matrix4x4, TranslationLivesInColumnThree) {
  Matrix4x4f m;
  m.SetTranslate(kPosition);
  EXPECT_EQ(kPosition.x, m[12]);
  EXPECT_EQ(kPosition.y, m[13]);
  EXPECT_EQ(kPosition.z, m[14]);
  EXPECT_EQ(kPosition.z, m.Get(2, 3));
  Vector3f p(1, 1, 1);
  TransformPoints3x4(m, &p, &p, 1);
  EXPECT_EQ(kPosition + Vector3f::one, p);
}

TEST(Matrix4x4, TRSIsTranslationTimesRotationTimesScale) {
  Matrix4x4f translation, rotation, scale;
  translation.SetTranslate(kPosition);
  QuaternionToMatrix4x4(kRotation, rotation);
  scale.SetScale(kScale);
  const Matrix4x4f expected = Product(Product(translation, rotation), scale);
  EXPECT_PRED_FORMAT3(AreNear, expected, TRS(kPosition, kRotation, kScale), 1e-6f);

  Matrix4x4f tr;
  tr.SetTR(kPosition, kRotation);
  EXPECT_PRED_FORMAT3(AreNear, Product(translation, rotation), tr, 1e-6f);
  EXPECT_PRED_FORMAT3(AreNear, expected, tr.Scale(kScale), 1e-6f);
}

TEST(Matrix4x4, PostMultiplyingHelpers) {
  const Matrix4x4f base = TRS(kPosition, kRotation, kScale);
  Matrix4x4f translation, scale;
  translation.SetTranslate({4, 5, 6});
  scale.SetScale({-1, 2, 7});
  Matrix4x4f m = base;
  EXPECT_PRED_FORMAT3(AreNear, Product(base, translation), m.Translate({4, 5, 6}), 1e-5f);
  m = base;
  EXPECT_PRED_FORMAT3(AreNear, Product(base, scale), m.Scale({-1, 2, 7}), 1e-6f);

  Matrix4x4f copy;
  copy.CopyFrom(base);
  EXPECT_PRED_FORMAT3(AreNear, base, copy, 0.0f);
}

TEST(Matrix4x4, SetTRInverseUndoesSetTR) {
  Matrix4x4f tr, inverse;
  tr.SetTR(kPosition, kRotation);
  inverse.SetTRInverse(kPosition, kRotation);
  EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(inverse, tr), 1e-6f);
  EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(tr, inverse), 1e-6f);
}

TEST(Matrix4x4, AxesAsRowsAndAsColumns) {
  Matrix3x3f r;
  QuaternionToMatrix3x3(kRotation, r);
  const Vector3f x(r.Get(0, 0), r.Get(1, 0), r.Get(2, 0));
  const Vector3f y(r.Get(0, 1), r.Get(1, 1), r.Get(2, 1));
  const Vector3f z(r.Get(0, 2), r.Get(1, 2), r.Get(2, 2));

  Matrix4x4f columns, rows;
  columns.SetPositionAndAxes(kPosition, x, y, z);
  Matrix4x4f tr;
  EXPECT_PRED_FORMAT3(AreNear, tr.SetTR(kPosition, kRotation), columns, 0.0f);

  // Rows of an orthonormal basis are its inverse rotation.
  rows.SetAxesAsRows(x, y, z);
  EXPECT_EQ(0.0f, rows[12]);
  EXPECT_EQ(1.0f, rows[15]);
  EXPECT_EQ(y.z, rows.Get(1, 2));
  columns.SetPositionAndAxes(Vector3f::zero, x, y, z);
  EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(rows, columns), 1e-6f);

  Matrix3x3f rows3;
  rows3.SetAxesAsRows(x, y, z);
  EXPECT_PRED_FORMAT3(AreNear, Matrix3x3FromMatrix4x4(rows), rows3, 0.0f);
}

TEST(Matrix4x4, SetPerspectiveUsesOpenGLClipSpace) {
  const Matrix4x4f m = Perspective();
  const float cotangent = 1.0f / std::tan(30.0f * kPI / 180.0f);
  float expected[16] = {};
  expected[0] = cotangent / 1.5f;
  expected[5] = cotangent;
  expected[10] = (0.3f + 1000.0f) / (0.3f - 1000.0f);
  expected[14] = 2.0f * 0.3f * 1000.0f / (0.3f - 1000.0f);
  expected[11] = -1.0f;
  EXPECT_PRED_FORMAT3(AreNear, FromElements(expected), m, 1e-5f);

  // Points on the near and far planes land on depth -1 and 1 after the divide.
  for (float depth : {0.3f, 1000.0f}) {
    const float clipZ = m.Get(2, 2) * -depth + m.Get(2, 3);
    const float clipW = m.Get(3, 2) * -depth;
    EXPECT_NEAR(depth == 0.3f ? -1.0f : 1.0f, clipZ / clipW, 1e-5f);
  }
}

TEST(Matrix4x4, InvertGivesTheInverse) {
  const float swapRows[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};  // needs pivoting at once
  const Matrix4x4f cases[] = {Identity4x4(), TRS(kPosition, kRotation, kScale), Perspective(),
                              FromElements(swapRows)};
  for (const Matrix4x4f& m : cases) {
    SCOPED_TRACE(math_test::Describe(m, 16));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(m, inverse));
    EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(m, inverse), 1e-5f);
    EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(inverse, m), 1e-5f);

    Matrix4x4f inPlace = m;
    ASSERT_TRUE(Matrix4x4f::Invert(inPlace, inPlace));
    EXPECT_PRED_FORMAT3(AreNear, inverse, inPlace, 0.0f);
  }
  Matrix4x4f inverse;
  ASSERT_TRUE(Matrix4x4f::Invert(FromElements(swapRows), inverse));
  EXPECT_PRED_FORMAT3(AreNear, FromElements(swapRows), inverse, 0.0f);
}

TEST(Matrix4x4, InvertOfSingularMatrixGivesZeroAndFalse) {
  const float zeroColumn[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 1};
  const float zeroRow[16] = {1, 0, 3, 4, 2, 0, 3, 4, 5, 0, 7, 8, 9, 0, 2, 1};
  const float zero[16] = {};
  for (const auto* elements : {&zeroColumn, &zeroRow}) {
    Matrix4x4f out = Perspective();
    EXPECT_FALSE(Matrix4x4f::Invert(FromElements(*elements), out));
    EXPECT_PRED_FORMAT3(AreNear, FromElements(zero), out, 0.0f);
  }
  // No tolerance: a nearly singular matrix still inverts.
  Matrix4x4f tiny, out;
  tiny.SetScale({1e-20f, 1, 1});
  EXPECT_TRUE(Matrix4x4f::Invert(tiny, out));
  EXPECT_FLOAT_EQ(1e20f, out[0]);
}

// The pivot test sees only exact zeros: a pivot that underflows, or NaN and infinity in the input, would
// give a result full of NaN or infinity that passes for an inverse.
TEST(Matrix4x4, InverseThatIsNotFiniteGivesZeroAndFalse) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int element;
    float value;
  };
  const Case cases[] = {{"underflowing pivot", 5, 1e-40f},
                        {"NaN in the 3x3 part", 5, nan},
                        {"infinity in the 3x3 part", 0, infinity},
                        {"NaN translation", 12, nan},
                        {"infinite translation", 13, -infinity}};
  const float zero[16] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix4x4f m = Identity4x4();
    m[c.element] = c.value;
    Matrix4x4f out = Perspective();
    EXPECT_FALSE(Matrix4x4f::Invert(m, out));
    EXPECT_PRED_FORMAT3(AreNear, FromElements(zero), out, 0.0f);
    out = Perspective();
    EXPECT_FALSE(Matrix4x4f::InvertAffine(m, out));
    EXPECT_PRED_FORMAT3(AreNear, FromElements(zero), out, 0.0f);
  }
}

TEST(Matrix4x4, InvertAffine) {
  const Matrix4x4f m = TRS(kPosition, kRotation, kScale);
  Matrix4x4f inverse;
  ASSERT_TRUE(Matrix4x4f::InvertAffine(m, inverse));
  EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(m, inverse), 1e-5f);
  Matrix4x4f general;
  Matrix4x4f::Invert(m, general);
  EXPECT_PRED_FORMAT3(AreNear, general, inverse, 1e-5f);

  // Only the 3x3 part and the translation are read; the last row comes out (0, 0, 0, 1).
  Matrix4x4f withProjectiveRow = m;
  withProjectiveRow[3] = 5;
  withProjectiveRow[15] = 9;
  Matrix4x4f sameInverse = withProjectiveRow;
  ASSERT_TRUE(Matrix4x4f::InvertAffine(sameInverse, sameInverse));
  EXPECT_PRED_FORMAT3(AreNear, inverse, sameInverse, 0.0f);
}

TEST(Matrix4x4, InvertAffineRefusesTinyDeterminants) {
  struct Case {
    float scale;
    bool invertible;
  };
  // determinant = scale³; refused when determinant² < 1e-25
  const Case cases[] = {{1e-4f, true}, {1e-5f, false}, {0.0f, false}, {-1e-4f, true}};
  const float zero[16] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Matrix4x4f m = TRS(kPosition, kRotation, {c.scale, c.scale, c.scale});
    Matrix4x4f out = Identity4x4();
    EXPECT_EQ(c.invertible, Matrix4x4f::InvertAffine(m, out));
    if (c.invertible)
      EXPECT_PRED_FORMAT3(AreNear, Identity4x4(), Product(m, out), 1e-4f);
    else
      EXPECT_PRED_FORMAT3(AreNear, FromElements(zero), out, 0.0f);
  }
}

TEST(Matrix4x4, GetDeterminant) {
  const float swapRows[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float zeroColumn[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 1};
  EXPECT_NEAR(3.0, TRS(kPosition, kRotation, kScale).GetDeterminant(), 1e-5);
  EXPECT_EQ(-1.0, FromElements(swapRows).GetDeterminant());
  EXPECT_EQ(0.0, FromElements(zeroColumn).GetDeterminant());
  // Products that would overflow a float still come out right in double.
  Matrix4x4f large;
  large.SetScale({1e20f, 1e20f, 1e20f});
  EXPECT_DOUBLE_EQ(static_cast<double>(1e20f) * 1e20f * 1e20f, large.GetDeterminant());
}

TEST(Matrix4x4, IsIdentityAndEqualWithinAreStrict) {
  struct Case {
    int index;
    float offset;
    bool within;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 0.0f, true}, {5, 5e-6f, true}, {7, 1e-5f, false}, {12, -2e-5f, false}, {15, nan, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Matrix4x4f m = Identity4x4();
    m[c.index] += c.offset;
    EXPECT_EQ(c.within, m.IsIdentity(1e-5f));
    EXPECT_EQ(c.within, MatricesEqualWithin(Identity4x4(), m, 1e-5f));
  }
}

TEST(Matrix4x4, ClassifyScale) {
  struct Case {
    const char* name;
    Vector3f scale;
    int expected;
    float expectedScale;
  };
  const Case cases[] = {
      {"within epsilon of 1", {1, 1, 1.00001f}, 0, 1},
      {"uniform", {2, 2, 2}, 1, 2},
      {"uniform with a mirror", {-0.5f, 0.5f, 0.5f}, 1, 0.5f},
      {"non-uniform", {1, 2, 1}, 2, 1},
      {"degenerate", {0, 0, 0}, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float scale = -1;
    EXPECT_EQ(c.expected, Matrix4x4f::ClassifyScale(TRS(kPosition, kRotation, c.scale), scale, 0.0001f));
    EXPECT_NEAR(c.expectedScale, scale, 1e-6f);
  }
}

TEST(Matrix4x4, MultiplyMatrices3x4) {
  const Matrix4x4f a = TRS(kPosition, kRotation, kScale);
  const Matrix4x4f b = TRS({-3, 0, 1}, AxisAngle(Vector3f::zAxis, 1.0f), {1, 4, 1});
  Matrix4x4f out;
  MultiplyMatrices3x4(a, b, out);
  EXPECT_PRED_FORMAT3(AreNear, Product(a, b), out, 1e-5f);

  Matrix4x4f aliased = a;
  aliased[7] = 3;  // a stray value in the last row is not carried over
  MultiplyMatrices3x4(aliased, b, aliased);
  EXPECT_PRED_FORMAT3(AreNear, out, aliased, 0.0f);
}

TEST(Matrix4x4, Matrix3x3Conversions) {
  const Matrix4x4f m = TRS(kPosition, kRotation, kScale);
  const Matrix4x4f back = Matrix4x4fFromMatrix3x3(Matrix3x3FromMatrix4x4(m));
  Matrix4x4f expected = m;
  expected[12] = expected[13] = expected[14] = 0.0f;
  EXPECT_PRED_FORMAT3(AreNear, expected, back, 0.0f);
}

TEST(Matrix4x4, TransformPointsAndDirections) {
  const Matrix4x4f m = TRS(kPosition, kRotation, kScale);
  const Vector3f input[3] = {{1, 0, 0}, {0, -2, 5}, {0.5f, 0.5f, 0.5f}};
  Vector3f points[3], directions[3];
  TransformPoints3x4(m, input, points, 3);
  TransformDirections3x3(m, input, directions, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Vector3f direction = RotateVectorByQuaternion(kRotation, Scale(kScale, input[i]));
    EXPECT_PRED_FORMAT3(AreNear, direction, directions[i], 1e-5f);
    EXPECT_PRED_FORMAT3(AreNear, direction + kPosition, points[i], 1e-5f);
  }

  // Strided: vectors interleaved with other vertex data; nothing else is written.
  struct Vertex {
    Vector3f position;
    float uv[2];
  };
  Vertex vertices[3];
  for (int i = 0; i < 3; ++i)
    vertices[i] = {input[i], {float(i), -1.0f}};
  Vertex stridedOut[3];
  std::memset(stridedOut, 0x7F, sizeof(stridedOut));
  TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), &stridedOut[0].position, sizeof(Vertex), 3);
  TransformDirections3x3(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_PRED_FORMAT3(AreNear, points[i], stridedOut[i].position, 0.0f);
    EXPECT_EQ(0x7F7F7F7Fu, std::bit_cast<std::uint32_t>(stridedOut[i].uv[0]));
    EXPECT_PRED_FORMAT3(AreNear, directions[i], vertices[i].position, 0.0f);
    EXPECT_EQ(float(i), vertices[i].uv[0]);
  }

  Vector3f untouched = kScale;
  TransformPoints3x4(m, input, &untouched, 0);
  EXPECT_EQ(kScale, untouched);
}

}  // namespace
