#pragma once

#include "Runtime/Core/Kernels/Internal/Float4.h"
#include "Runtime/Core/Kernels/Internal/VertexStream.h"

// A 4x4 matrix held as its four columns, one register each, and the column-times-scalar products every
// kernel is built from. Sums run left to right in a fixed order so that results repeat bit for bit.
namespace KernelsInternal {

struct MatrixColumns {
  Float4 column[4];
};

inline MatrixColumns LoadColumns(const float* matrix) {
  return {
      {Float4::Load(matrix), Float4::Load(matrix + 4), Float4::Load(matrix + 8), Float4::Load(matrix + 12)}};
}

inline void StoreColumns(const MatrixColumns& m, float* matrix) {
  for (size_t c = 0; c < 4; ++c)
    m.column[c].Store(matrix + 4 * c);
}

// m times (x, y, z, 1), reading the three floats at xyz.
inline Float4 TransformPoint(const MatrixColumns& m, const void* xyz) {
  const float* v = static_cast<const float*>(xyz);
  return m.column[0] * Float4::Splat(LoadFloat(v)) + m.column[1] * Float4::Splat(LoadFloat(v + 1)) +
         m.column[2] * Float4::Splat(LoadFloat(v + 2)) + m.column[3];
}

// m times (x, y, z, 0).
inline Float4 TransformDirection(const MatrixColumns& m, const void* xyz) {
  const float* v = static_cast<const float*>(xyz);
  return m.column[0] * Float4::Splat(LoadFloat(v)) + m.column[1] * Float4::Splat(LoadFloat(v + 1)) +
         m.column[2] * Float4::Splat(LoadFloat(v + 2));
}

// a times b.
inline MatrixColumns Multiply(const MatrixColumns& a, const MatrixColumns& b) {
  MatrixColumns result;
  for (int c = 0; c < 4; ++c) {
    const Float4& bc = b.column[c];
    result.column[c] = a.column[0] * bc.SplatLane<0>() + a.column[1] * bc.SplatLane<1>() +
                       a.column[2] * bc.SplatLane<2>() + a.column[3] * bc.SplatLane<3>();
  }
  return result;
}

}  // namespace KernelsInternal
