#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3.h"

struct Quaternionf;
class Matrix3x3f;

// A 4x4 float matrix, column-major: element (row r, column c) is at index r + 4c. Vectors are columns,
// multiplied on the right (p' = M·p); an affine matrix keeps its translation in column 3 (indices 12, 13,
// 14) and (0, 0, 0, 1) in its last row. Trivial like the vectors: the default constructor leaves it unset,
// since matrices are mostly declared and then filled by one of the setters.
class Matrix4x4f {
 public:
  float m_Data[16];

  Matrix4x4f() = default;

  float& Get(int row, int column) { return m_Data[row + column * 4]; }
  float Get(int row, int column) const { return m_Data[row + column * 4]; }
  float& operator[](int index) { return m_Data[index]; }
  float operator[](int index) const { return m_Data[index]; }

  Matrix4x4f& SetIdentity();
  Matrix4x4f& SetZero();
  Matrix4x4f& SetScale(const Vector3f& scale);
  Matrix4x4f& SetTranslate(const Vector3f& translation);
  Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
  Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
  // The inverse of SetTR (the rotation need not be normalised beyond what SetTR assumes).
  Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
  // Rows 0, 1, 2 of the 3x3 part are the vectors; no translation.
  Matrix4x4f& SetAxesAsRows(const Vector3f& x, const Vector3f& y, const Vector3f& z);
  // Columns 0, 1, 2 are the axes, column 3 the position.
  Matrix4x4f& SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                 const Vector3f& z);
  // OpenGL clip space: depth maps to -1 .. 1. The field of view is vertical, in degrees.
  Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
  // OpenGL clip space as well: the box maps to -1 .. 1 on every axis.
  Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
  Matrix4x4f& CopyFrom(const Matrix4x4f& other);

  // this = this·other
  Matrix4x4f& operator*=(const Matrix4x4f& other);
  // this = this·S(scale)
  Matrix4x4f& Scale(const Vector3f& scale);
  // this = this·T(translation)
  Matrix4x4f& Translate(const Vector3f& translation);

  // General inverse (cameras, projections). A singular matrix gives the zero matrix and false; no
  // tolerance is applied, so a nearly singular one gives a large inverse. in and out may be the same.
  static bool Invert(const Matrix4x4f& in, Matrix4x4f& out);
  // Inverse of an affine matrix (3x3 part plus translation). A (near) singular 3x3 part gives the zero
  // matrix and false. in and out may be the same.
  static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);
  double GetDeterminant() const;
  bool IsIdentity(float epsilon) const;

  // How the 3x3 part scales, to pick a transform path: 0 no scale, 1 uniform (scale = that factor),
  // 2 non-uniform or degenerate. scale is 1 unless the result is 1.
  static int ClassifyScale(const Matrix4x4f& m, float& scale, float epsilon);

  // Stored row by row as e00, e01, ... e33 (first digit the row), though held column by column.
  static const char* GetTypeString() { return "Matrix4x4f"; }
  static constexpr int kMinimumBinarySize = 64;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column)
        transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
  }
};

// True when every element pair differs by less than epsilon.
bool MatricesEqualWithin(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

// out = a·b for affine a and b, with the last row of out set to (0, 0, 0, 1). out may alias a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

Matrix3x3f Matrix3x3FromMatrix4x4(const Matrix4x4f& m);
// The 3x3 part goes to the upper left, the rest is identity.
Matrix4x4f Matrix4x4fFromMatrix3x3(const Matrix3x3f& m);

// out[i] = upper 3x3 of m times in[i]. out may be the same array as in.
void TransformDirections3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// out[i] = 3x3 part of m times in[i] plus column 3. out may be the same array as in.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// Strided forms over interleaved vertex data: each vector is three packed floats, strides are in bytes.
void TransformDirections3x3(const Matrix4x4f& m, const void* in, std::size_t inStride, void* out,
                            std::size_t outStride, int count);
void TransformPoints3x4(const Matrix4x4f& m, const void* in, std::size_t inStride, void* out,
                        std::size_t outStride, int count);
