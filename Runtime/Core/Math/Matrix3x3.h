#pragma once

#include "Runtime/Core/Math/Vector3.h"

// A 3x3 float matrix, column-major: element (row r, column c) is at index r + 3c. Vectors are columns,
// multiplied on the right (p' = M·p). Trivial like the vectors: the default constructor leaves it unset.
class Matrix3x3f {
 public:
  float m_Data[9];

  Matrix3x3f() = default;

  float& Get(int row, int column) { return m_Data[row + column * 3]; }
  float Get(int row, int column) const { return m_Data[row + column * 3]; }
  float& operator[](int index) { return m_Data[index]; }
  float operator[](int index) const { return m_Data[index]; }

  Matrix3x3f& SetIdentity();
  Matrix3x3f& SetZero();
  Matrix3x3f& SetScale(const Vector3f& scale);
  // Rows 0, 1, 2 are the vectors (the transpose of a basis given as columns).
  Matrix3x3f& SetAxesAsRows(const Vector3f& x, const Vector3f& y, const Vector3f& z);
  // The shortest-arc rotation turning the unit vector from onto the unit vector to.
  Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

  // this = this·other
  Matrix3x3f& MultiplyInPlace(const Matrix3x3f& other);
  Matrix3x3f& Transpose();

  // In place; a singular matrix becomes the zero matrix and the result is false.
  bool Invert();
  // The inverse transposed (the matrix that carries normals); zero and false when singular.
  bool InvertTranspose();

  Vector3f MultiplyVector3(const Vector3f& v) const {
    return {m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
            m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z};
  }
};

// Euler angles (radians, R = Ry·Rx·Rz) of a rotation matrix, each wrapped into about [-0.0001, 2π).
// Returns false at the poles (|m(1, 2)| >= 0.999), where z is set to 0 and y carries the whole turn.
bool Matrix3x3ToEulerAngles(const Matrix3x3f& m, Vector3f& angles);

// The shortest-arc rotation between two unit vectors as rows[row][column].
void RotationBetweenVectors(const Vector3f& from, const Vector3f& to, float (&rows)[3][3]);

// A rotation whose columns are x, y and z = view / |view| with x perpendicular to up. Sets the identity
// and returns false when view or up × view is (near) zero; returns false leaving out untouched when the
// basis it built is not orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);
