#include "Runtime/Core/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"

namespace {

// Below this squared determinant an affine matrix is treated as singular.
constexpr double kAffineSingularDeterminantSqr = 1e-25;

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vertex streams hold vectors as three packed floats");

Vector3f Column(const Matrix4x4f& m, int column) {
  return {m.Get(0, column), m.Get(1, column), m.Get(2, column)};
}

Vector3f MultiplyDirection(const Matrix4x4f& m, const Vector3f& v) {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vector3f MultiplyPoint(const Matrix4x4f& m, const Vector3f& v) {
  const Vector3f d = MultiplyDirection(m, v);
  return {d.x + m[12], d.y + m[13], d.z + m[14]};
}

// Vertex streams interleave other channels, so vectors are copied out and in rather than cast in place.
template <class Transform>
void TransformStrided(int count, const void* in, std::size_t inStride, void* out, std::size_t outStride,
                      Transform transform) {
  const auto* source = static_cast<const unsigned char*>(in);
  auto* destination = static_cast<unsigned char*>(out);
  for (int i = 0; i < count; ++i) {
    Vector3f v;
    std::memcpy(&v, source + static_cast<std::size_t>(i) * inStride, sizeof(v));
    v = transform(v);
    std::memcpy(destination + static_cast<std::size_t>(i) * outStride, &v, sizeof(v));
  }
}

// Determinant of the 3x3 part with positive and negative products summed apart, which keeps the
// cancellation to one final subtraction.
float Determinant3x3(const Matrix4x4f& m) {
  const float products[6] = {
      m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2),  m.Get(1, 0) * m.Get(2, 1) * m.Get(0, 2),
      m.Get(2, 0) * m.Get(0, 1) * m.Get(1, 2),  -m.Get(2, 0) * m.Get(1, 1) * m.Get(0, 2),
      -m.Get(1, 0) * m.Get(0, 1) * m.Get(2, 2), -m.Get(0, 0) * m.Get(2, 1) * m.Get(1, 2)};
  float positive = 0.0f, negative = 0.0f;
  for (float p : products)
    (p >= 0.0f ? positive : negative) += p;
  return positive + negative;
}

// Gauss–Jordan elimination on [M | I], in rows.
struct EliminationRows {
  float row[4][8];

  explicit EliminationRows(const Matrix4x4f& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        row[r][c] = m.Get(r, c);
        row[r][c + 4] = r == c ? 1.0f : 0.0f;
      }
  }

  // The largest magnitude in the column from row `column` down; a later row wins only when strictly larger.
  int PivotRow(int column) const {
    int pivot = column;
    for (int r = column + 1; r < 4; ++r)
      if (std::fabs(row[r][column]) > std::fabs(row[pivot][column])) pivot = r;
    return pivot;
  }

  void Eliminate(int column) {
    const float inverse = 1.0f / row[column][column];
    for (int c = column; c < 8; ++c)
      row[column][c] *= inverse;
    for (int r = 0; r < 4; ++r) {
      const float factor = row[r][column];
      if (r == column || factor == 0.0f) continue;
      for (int c = column; c < 8; ++c)
        row[r][c] -= factor * row[column][c];
    }
  }
};

}  // namespace

Matrix4x4f& Matrix4x4f::SetIdentity() {
  return SetScale(Vector3f::one);
}

Matrix4x4f& Matrix4x4f::SetZero() {
  for (float& e : m_Data)
    e = 0.0f;
  return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale) {
  SetZero();
  Get(0, 0) = scale.x;
  Get(1, 1) = scale.y;
  Get(2, 2) = scale.z;
  Get(3, 3) = 1.0f;
  return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation) {
  SetIdentity();
  Get(0, 3) = translation.x;
  Get(1, 3) = translation.y;
  Get(2, 3) = translation.z;
  return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation) {
  QuaternionToMatrix4x4(rotation, *this);
  Get(0, 3) = position.x;
  Get(1, 3) = position.y;
  Get(2, 3) = position.z;
  return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale) {
  SetTR(position, rotation);
  for (int r = 0; r < 3; ++r) {
    Get(r, 0) *= scale.x;
    Get(r, 1) *= scale.y;
    Get(r, 2) *= scale.z;
  }
  return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation) {
  QuaternionToMatrix4x4(Conjugate(rotation), *this);
  return Translate(-position);
}

Matrix4x4f& Matrix4x4f::SetAxesAsRows(const Vector3f& x, const Vector3f& y, const Vector3f& z) {
  SetIdentity();
  const Vector3f* axes[3] = {&x, &y, &z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      Get(r, c) = (*axes[r])[c];
  return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                           const Vector3f& z) {
  SetIdentity();
  const Vector3f* columns[4] = {&x, &y, &z, &position};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      Get(r, c) = (*columns[c])[r];
  return *this;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the argument order every camera caller uses
Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar) {
  const float halfFovRadians = fovY * 0.5f * kPI / 180.0f;
  const float cotangent = std::cos(halfFovRadians) / std::sin(halfFovRadians);
  SetZero();
  Get(0, 0) = cotangent / aspect;
  Get(1, 1) = cotangent;
  Get(2, 2) = (zNear + zFar) / (zNear - zFar);
  Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
  Get(3, 2) = -1.0f;
  return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar) {
  SetZero();
  Get(0, 0) = 2.0f / (right - left);
  Get(0, 3) = -(right + left) / (right - left);
  Get(1, 1) = 2.0f / (top - bottom);
  Get(1, 3) = -(top + bottom) / (top - bottom);
  Get(2, 2) = -2.0f / (zFar - zNear);
  Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
  Get(3, 3) = 1.0f;
  return *this;
}

Matrix4x4f& Matrix4x4f::CopyFrom(const Matrix4x4f& other) {
  *this = other;
  return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other) {
  const Matrix4x4f a = *this;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      Get(r, c) = a.Get(r, 0) * other.Get(0, c) + a.Get(r, 1) * other.Get(1, c) +
                  a.Get(r, 2) * other.Get(2, c) + a.Get(r, 3) * other.Get(3, c);
  return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale) {
  for (int r = 0; r < 4; ++r) {
    Get(r, 0) *= scale.x;
    Get(r, 1) *= scale.y;
    Get(r, 2) *= scale.z;
  }
  return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& translation) {
  for (int r = 0; r < 4; ++r)
    Get(r, 3) = Get(r, 0) * translation.x + Get(r, 1) * translation.y + Get(r, 2) * translation.z + Get(r, 3);
  return *this;
}

namespace {

bool AllFinite(const Matrix4x4f& m) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}

// NaN or infinity in the input, or a result that is not finite (a pivot that underflows), gives no inverse:
// the caller gets the same answer as for a singular matrix.
bool FailUnlessFinite(bool finiteInput, Matrix4x4f& out) {
  if (finiteInput && AllFinite(out)) return true;
  out.SetZero();
  return false;
}

}  // namespace

bool Matrix4x4f::Invert(const Matrix4x4f& in, Matrix4x4f& out) {
  const bool finiteInput = AllFinite(in);  // read before out, which may be the same matrix, is written
  EliminationRows rows(in);
  for (int column = 0; column < 4; ++column) {
    const int pivot = rows.PivotRow(column);
    if (rows.row[pivot][column] == 0.0f) {
      out.SetZero();
      return false;
    }
    std::swap(rows.row[pivot], rows.row[column]);
    rows.Eliminate(column);
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.Get(r, c) = rows.row[r][c + 4];
  return FailUnlessFinite(finiteInput, out);
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out) {
  const Matrix4x4f m = in;
  const float determinant = Determinant3x3(m);
  // Written so that a NaN determinant fails too.
  if (!(static_cast<double>(determinant * determinant) >= kAffineSingularDeterminantSqr)) {
    out.SetZero();
    return false;
  }
  const float inverse = 1.0f / determinant;
  out.Get(0, 0) = (m.Get(1, 1) * m.Get(2, 2) - m.Get(2, 1) * m.Get(1, 2)) * inverse;
  out.Get(0, 1) = -(m.Get(0, 1) * m.Get(2, 2) - m.Get(2, 1) * m.Get(0, 2)) * inverse;
  out.Get(0, 2) = (m.Get(0, 1) * m.Get(1, 2) - m.Get(1, 1) * m.Get(0, 2)) * inverse;
  out.Get(1, 0) = -(m.Get(1, 0) * m.Get(2, 2) - m.Get(2, 0) * m.Get(1, 2)) * inverse;
  out.Get(1, 1) = (m.Get(0, 0) * m.Get(2, 2) - m.Get(2, 0) * m.Get(0, 2)) * inverse;
  out.Get(1, 2) = -(m.Get(0, 0) * m.Get(1, 2) - m.Get(1, 0) * m.Get(0, 2)) * inverse;
  out.Get(2, 0) = (m.Get(1, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(1, 1)) * inverse;
  out.Get(2, 1) = -(m.Get(0, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(0, 1)) * inverse;
  out.Get(2, 2) = (m.Get(0, 0) * m.Get(1, 1) - m.Get(1, 0) * m.Get(0, 1)) * inverse;
  const Vector3f translation = Column(m, 3);
  for (int r = 0; r < 3; ++r)
    out.Get(r, 3) =
        -(out.Get(r, 0) * translation.x + out.Get(r, 1) * translation.y + out.Get(r, 2) * translation.z);
  out.Get(3, 0) = 0.0f;
  out.Get(3, 1) = 0.0f;
  out.Get(3, 2) = 0.0f;
  out.Get(3, 3) = 1.0f;
  // Non-finite values among the elements read always reach the result: checking it covers the input.
  return FailUnlessFinite(true, out);
}

double Matrix4x4f::GetDeterminant() const {
  // Laplace expansion along the 2x2 minors of rows 0-1 and their complements in rows 2-3.
  const auto minor = [this](int r, int c1, int c2) {
    return static_cast<double>(Get(r, c1)) * Get(r + 1, c2) -
           static_cast<double>(Get(r, c2)) * Get(r + 1, c1);
  };
  return minor(0, 0, 1) * minor(2, 2, 3) - minor(0, 0, 2) * minor(2, 1, 3) + minor(0, 0, 3) * minor(2, 1, 2) +
         minor(0, 1, 2) * minor(2, 0, 3) - minor(0, 1, 3) * minor(2, 0, 2) + minor(0, 2, 3) * minor(2, 0, 1);
}

bool Matrix4x4f::IsIdentity(float epsilon) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(Get(r, c) - (r == c ? 1.0f : 0.0f)) < epsilon)) return false;
  return true;
}

int Matrix4x4f::ClassifyScale(const Matrix4x4f& m, float& scale, float epsilon) {
  const float lengths[3] = {Magnitude(Column(m, 0)), Magnitude(Column(m, 1)), Magnitude(Column(m, 2))};
  const float smallest = std::min({lengths[0], lengths[1], lengths[2]});
  const float largest = std::max({lengths[0], lengths[1], lengths[2]});
  scale = 1.0f;
  const double tolerance = epsilon;
  if (smallest >= 1.0 - tolerance && largest <= 1.0 + tolerance) return 0;
  if (smallest != 0.0f && largest / smallest < 1.0f + epsilon) {
    scale = smallest;
    return 1;
  }
  return 2;
}

bool MatricesEqualWithin(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon) {
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(a[i] - b[i]) < epsilon)) return false;
  return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out) {
  Matrix4x4f result;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c)
      result.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    result.Get(r, 3) += a.Get(r, 3);
  }
  result.Get(3, 0) = 0.0f;
  result.Get(3, 1) = 0.0f;
  result.Get(3, 2) = 0.0f;
  result.Get(3, 3) = 1.0f;
  out = result;
}

Matrix3x3f Matrix3x3FromMatrix4x4(const Matrix4x4f& m) {
  Matrix3x3f result;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result.Get(r, c) = m.Get(r, c);
  return result;
}

Matrix4x4f Matrix4x4fFromMatrix3x3(const Matrix3x3f& m) {
  Matrix4x4f result;
  result.SetIdentity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result.Get(r, c) = m.Get(r, c);
  return result;
}

void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count) {
  TransformDirections3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count) {
  TransformPoints3x4(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformDirections3x3(const Matrix4x4f& m, const void* in, std::size_t inStride, void* out,
                            std::size_t outStride, int count) {
  TransformStrided(count, in, inStride, out, outStride,
                   [&m](const Vector3f& v) { return MultiplyDirection(m, v); });
}

void TransformPoints3x4(const Matrix4x4f& m, const void* in, std::size_t inStride, void* out,
                        std::size_t outStride, int count) {
  TransformStrided(count, in, inStride, out, outStride,
                   [&m](const Vector3f& v) { return MultiplyPoint(m, v); });
}
