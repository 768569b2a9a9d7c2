#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Shaders/Core/BuiltinShaderParams.h"
#include "Runtime/Shaders/Core/TexEnv.h"

// The values of the device's built-in shader parameters, addressed by their index in the name lists of
// BuiltinShaderParams.h. The devices write lights, fog and transforms here; the shader system reads them
// when it binds a program's built-in parameters.
class BuiltinShaderParamValues {
 public:
  // Every vector and matrix zero, except that each "orvex_LightPosition" starts as (1, 0, 0, 0).
  BuiltinShaderParamValues();

  const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
  void SetVectorParam(int index, const Vector4f& value) { m_Vectors[index] = value; }
  const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
  Matrix4x4f& GetWritableMatrixParam(int index) { return m_Matrices[index]; }
  Vector4f& GetWritableVectorParam(int index) { return m_Vectors[index]; }
  ShaderKit::TexEnv& GetTexEnvParam(int index) { return m_TexEnvs[index]; }
  const ShaderKit::TexEnv& GetTexEnvParam(int index) const { return m_TexEnvs[index]; }
  const Vector4f& GetInstanceVectorParam(int index) const { return m_InstanceVectors[index]; }
  void SetInstanceVectorParam(int index, const Vector4f& value) { m_InstanceVectors[index] = value; }

 private:
  Vector4f m_Vectors[kShaderVecCount];
  Matrix4x4f m_Matrices[kShaderMatCount];
  ShaderKit::TexEnv m_TexEnvs[kShaderTexEnvCount];
  Vector4f m_InstanceVectors[kShaderInstanceVecCount];
};

// Where a bound program reads the per-object built-ins: one entry per per-object matrix and vector. An
// absent entry has location -1.
struct BuiltinShaderParamIndices {
  struct MatrixParam {
    int location = -1;
    int16_t rows = 0;
    int16_t columns = 0;
    int bufferIndex = -1;
  };
  struct VectorParam {
    int location = -1;
    int16_t dimension = 0;
    int bufferIndex = -1;
  };

  MatrixParam matrices[kShaderInstanceMatCount];
  VectorParam vectors[kShaderInstanceVecCount];

  bool HasMatrix(int index) const { return matrices[index].location >= 0; }
  bool HasVector(int index) const { return vectors[index].location >= 0; }
};

// Record a program's per-object built-in uniform; names that are not per-object built-ins change nothing
// and answer false.
bool SetBuiltinMatrixParam(BuiltinShaderParamIndices& indices, const char* name, int location, int rows,
                           int columns, int bufferIndex);
bool SetBuiltinVectorParam(BuiltinShaderParamIndices& indices, const char* name, int location, int dimension,
                           int bufferIndex);
