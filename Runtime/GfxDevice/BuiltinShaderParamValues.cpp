#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

BuiltinShaderParamValues::BuiltinShaderParamValues() {
  for (Vector4f& vector : m_Vectors)
    vector = Vector4f(0, 0, 0, 0);
  for (Matrix4x4f& matrix : m_Matrices)
    matrix.SetZero();
  for (int light = 0; light < 8; ++light)
    m_Vectors[kShaderVecLightPosition0 + light].x = 1.0f;
  for (Vector4f& vector : m_InstanceVectors)
    vector = Vector4f(0, 0, 0, 0);
}

bool SetBuiltinMatrixParam(BuiltinShaderParamIndices& indices, const char* name, int location, int rows,
                           int columns, int bufferIndex) {
  const int index = GetBuiltinInstanceMatrixParamIndex(name);
  if (index < 0) return false;
  indices.matrices[index] = {location, static_cast<int16_t>(rows), static_cast<int16_t>(columns),
                             bufferIndex};
  return true;
}

bool SetBuiltinVectorParam(BuiltinShaderParamIndices& indices, const char* name, int location, int dimension,
                           int bufferIndex) {
  const int index = GetBuiltinInstanceVectorParamIndex(name);
  if (index < 0) return false;
  indices.vectors[index] = {location, static_cast<int16_t>(dimension), bufferIndex};
  return true;
}
