#include "Runtime/Graphics/MatrixStack.h"

#include "Runtime/Core/Log/Log.h"

MatrixStack::MatrixStack() {
  // Slots above the top are read after pops and pushes; identity rather than indeterminate values.
  for (Matrix4x4f& matrix : m_Matrices)
    matrix.SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix) {
  if (m_Depth >= kMaxDepth) {
    ErrorString("Matrix stack full depth reached");
    return;
  }
  m_Matrices[m_Depth - 1] = matrix;
  ++m_Depth;
}

void MatrixStack::Pop() {
  if (m_Depth <= 1) {
    ErrorString("Matrix stack empty");
    return;
  }
  --m_Depth;
}
