#include "Runtime/Core/Kernels/MatrixKernels.h"

#include "Runtime/Core/Kernels/Internal/MatrixColumns.h"
#include "Runtime/Core/Math/Matrix4x4.h"

using namespace KernelsInternal;

void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination) {
  StoreColumns(LoadColumns(source.m_Data), destination.m_Data);
}

void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination) {
  MatrixColumns m = LoadColumns(source.m_Data);
  Float4::Transpose(m.column[0], m.column[1], m.column[2], m.column[3]);
  StoreColumns(m, destination.m_Data);
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out) {
  StoreColumns(Multiply(LoadColumns(a.m_Data), LoadColumns(b.m_Data)), out.m_Data);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count) {
  for (int i = 0; i < count; ++i)
    MultiplyMatrices4x4(a[i], b[i], out[i]);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, int count) {
  const MatrixColumns baseColumns = LoadColumns(base.m_Data);
  for (int i = 0; i < count; ++i) {
    const MatrixColumns product = Multiply(LoadColumns(a[i].m_Data), LoadColumns(b[i].m_Data));
    StoreColumns(Multiply(baseColumns, product), out[i].m_Data);
  }
}
