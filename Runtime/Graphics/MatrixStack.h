#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

// The fixed-depth matrix stack behind the scripts' matrix save and restore: a push keeps the matrix in
// the current slot and moves up, so the matching pop makes it the top again. Overflow and underflow are
// reported and change nothing.
class MatrixStack {
 public:
  static constexpr int kMaxDepth = 16;

  MatrixStack();

  void Push(const Matrix4x4f& matrix);
  void Pop();
  const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
  int GetDepth() const { return m_Depth; }

 private:
  Matrix4x4f m_Matrices[kMaxDepth];
  int m_Depth = 1;
};
