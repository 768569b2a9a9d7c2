#include "Runtime/Shaders/Core/TexEnv.h"

namespace ShaderKit {

void TexEnv::SetScaleOffset(const float scaleOffset[4]) {
  for (int i = 0; i < 4; ++i)
    m_ScaleOffset[i] = scaleOffset[i];
}

bool TexEnv::GetTextureMatrix(const float* scaleOffset, Matrix4x4f& out) const {
  const float* placement = scaleOffset != nullptr ? scaleOffset : m_ScaleOffset;
  out = m_Matrix;
  out.Get(0, 0) *= placement[0];
  out.Get(1, 1) *= placement[1];
  out.Get(0, 3) += placement[2];
  out.Get(1, 3) += placement[3];
  if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f) {
    for (int column = 0; column < 4; ++column) {
      out.Get(0, column) *= m_UVScale[0];
      out.Get(1, column) *= m_UVScale[1];
    }
  }
  constexpr float kIdentityTolerance = 1e-6f;
  return out.IsIdentity(kIdentityTolerance);
}

}  // namespace ShaderKit
