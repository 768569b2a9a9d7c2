// The OpenGL ES 2 device: transforms, fixed-function state and the per-draw setup every draw path runs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Kernels/MatrixKernels.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace {

enum TransformDirty : uint32_t { kWorldDirty = 1, kViewDirty = 2, kProjectionDirty = 4 };

void Copy4(float* destination, const float* source) {
  std::copy(source, source + 4, destination);
}

Vector4f ToVector(const float* v) {
  return Vector4f(v[0], v[1], v[2], v[3]);
}

// The upper 3x3 of a matrix multiplied by s (the uniform-scale normal correction).
Matrix4x4f ScaleRotation(const Matrix4x4f& m, float s) {
  Matrix4x4f scaled = m;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row)
      scaled.Get(row, column) *= s;
  return scaled;
}

}  // namespace

const float* GfxDeviceGLES20::GetViewMatrix() const {
  return m_BuiltinParamValues.GetMatrixParam(kShaderMatView).m_Data;
}

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16]) {
  std::copy(matrix, matrix + 16, m_World.m_Data);
  m_TransformDirty |= kWorldDirty;
}

void GfxDeviceGLES20::SetViewMatrix(const float matrix[16]) {
  m_TransformDirty |= kWorldDirty | kViewDirty;
  Matrix4x4f& view = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView);
  std::copy(matrix, matrix + 16, view.m_Data);
  MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatProjection), view,
                      m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatViewProjection));
  m_World.SetIdentity();
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix) {
  m_Projection = matrix;
  m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProjection) = matrix;
  m_TransformDirty |= kProjectionDirty;
}

void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& out) {
  if ((m_TransformDirty & (kWorldDirty | kViewDirty)) != 0) {
    MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatView), m_World, m_WorldView);
    m_TransformDirty &= ~(kWorldDirty | kViewDirty);
  }
  out = m_WorldView;
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) {
  m_FF.lightingEnabled = on ? 1 : 0;
  m_FF.specularEnabled = separateSpecular ? 1 : 0;
  m_FF.colorMaterial = static_cast<uint8_t>(colorMaterialMode);
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess) {
  Copy4(m_MaterialAmbient, ambient);
  Copy4(m_MaterialDiffuse, diffuse);
  Copy4(m_MaterialSpecular, specular);
  Copy4(m_MaterialEmissive, emissive);
  m_MaterialAmbient[3] = m_MaterialSpecular[3] = m_MaterialEmissive[3] = 1.0f;
  const float clamped = std::min(shininess, 1.0f);
  m_MaterialShininess = clamped < 0.0f ? 0.0f : clamped * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4]) {
  Copy4(m_CurrentColor, color);
  ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::DisableLights(int startLight) {
  constexpr int kLastLight = 3;
  m_FF.lightCount = std::min(GetDeviceCaps().maxLights, startLight);
  for (int light = m_FF.lightCount; light <= kLastLight; ++light) {
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightColor0 + light, Vector4f(0, 0, 0, 0));
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(0, 0, 1, 0));
  }
}

void GfxDeviceGLES20::SetLight(int light, const VertexLightRecord& data) {
  if (light < 0 || light > 3) return;
  constexpr int kSpotLight = 0, kDirectionalLight = 1, kPointLight = 2;
  m_FF.lightType[light] = data.type == kDirectionalLight ? kDirectionalLight
                          : data.spotAngle > 0.0f        ? kSpotLight
                                                         : kPointLight;
  SetupVertexLightParams(light, data);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4]) {
  Copy4(m_AmbientLight, ambient);
  m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, ToVector(ambient));
}

void GfxDeviceGLES20::EnableFog(const FogSettings& fog) {
  m_FogParams = fog;
}

void GfxDeviceGLES20::DisableFog() {
  if (m_FogParams.mode != kFogDisabled) {
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
  }
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dimension, int texGenMode, bool identity,
                                          const float matrix[16]) {
  if (unit < 0 || unit >= kTextureUnitCount) return;
  FFTextureUnit& record = m_Units[unit];
  record.SetTexGen(texGenMode);
  if (identity) {
    for (int i = 0; i < 16; ++i)
      record.matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
  } else {
    std::copy(matrix, matrix + 16, record.matrix);
  }
  record.identityMatrix = identity ? 1 : 0;
  const bool lastRowIsAffine = record.matrix[3] == 0.0f && record.matrix[7] == 0.0f &&
                               record.matrix[11] == 0.0f && record.matrix[15] == 1.0f;
  record.projected = dimension == TextureDimension::Dim2D && !identity && !lastRowIsAffine;
  UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::UpdateTexGenMasks(int unit) {
  const uint32_t bit = 1u << unit;
  m_TexGenPositionUnits =
      m_Units[unit].texGenNeedsPosition ? m_TexGenPositionUnits | bit : m_TexGenPositionUnits & ~bit;
  m_TexGenNormalUnits =
      m_Units[unit].texGenNeedsNormal ? m_TexGenNormalUnits | bit : m_TexGenNormalUnits & ~bit;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit) const {
  return unit >= 0 && unit < m_FF.textureUnitCount && m_Program == nullptr &&
         m_Units[unit].texGenNeedsPosition;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit) const {
  return unit >= 0 && unit < m_FF.textureUnitCount && m_Program == nullptr && m_Units[unit].texGenNeedsNormal;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGenAny() const {
  return m_TexGenPositionUnits != 0 && m_Program == nullptr;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGenAny() const {
  return m_TexGenNormalUnits != 0 && m_Program == nullptr;
}

FFProgramCaches& GfxDeviceGLES20::GetFFCaches() {
  static FFProgramCaches caches;
  return caches;
}

void GfxDeviceGLES20::BeforeDrawCall(bool) {
  ApplyPendingRenderTarget();
  if ((m_TransformDirty & (kWorldDirty | kViewDirty)) != 0) {
    MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatView), m_World, m_WorldView);
    m_TransformDirty &= ~(kWorldDirty | kViewDirty);
  }
  BuiltinShaderParamValues& values = m_BuiltinParamValues;
  if (m_FF.lightingEnabled != 0) {
    values.SetVectorParam(kShaderVecFrontMaterialEmission, ToVector(m_MaterialEmissive));
    values.SetVectorParam(kShaderVecFrontMaterialAmbient, ToVector(m_MaterialAmbient));
    values.SetVectorParam(kShaderVecFrontMaterialDiffuse, ToVector(m_MaterialDiffuse));
    values.SetVectorParam(kShaderVecFrontMaterialSpecular, ToVector(m_MaterialSpecular));
    const float s = m_MaterialShininess;
    values.SetVectorParam(kShaderVecFrontMaterialShininess, Vector4f(s, s, s, s));
  }
  if (m_FogParams.mode > 0) {
    values.SetVectorParam(kShaderVecFogColor, ToVector(m_FogParams.color));
    const float range = m_FogParams.end - m_FogParams.start;
    const bool linear = m_FogParams.mode == kFogLinear;
    const float k = linear && std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
    values.SetVectorParam(kShaderVecFogParams,
                          Vector4f(m_FogParams.density * 1.2011224f, m_FogParams.density * 1.442695f,
                                   linear ? -k : 0.0f, linear ? m_FogParams.end * k : 0.0f));
  }
  values.SetVectorParam(kShaderVecAlphaTestReference,
                        Vector4f(m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef));

  const GpuParamTable* params = nullptr;
  if (m_Program != nullptr && m_ProgramParams != nullptr) {
    m_ProgramVariant =
        m_Program->Apply(*m_ProgramParams, m_ProgramValues.empty() ? nullptr : m_ProgramValues.data());
    params = m_ProgramParams;
  } else {
    values.SetVectorParam(kShaderVecFFColor, ToVector(m_CurrentColor));
    for (int unit = 0; unit < m_FF.textureUnitCount; ++unit)
      values.SetVectorParam(kShaderVecTextureEnvColor0 + std::min(unit, 7), ToVector(m_Units[unit].envColor));
    FFProgramKey key;
    BuildFixedFunctionKey(m_FF, m_Units, std::max(m_FogParams.mode, 0), GetDeviceCaps().hasAlphaTestQCOM,
                          key);
    FFProgram& program = GetFFCaches().FindOrCreate(key, m_GLSLVersion);
    program.Apply(values, &m_UniformBuffers);
    params = &program.GetParams();
  }
  ApplyPerObjectMatrices(params->GetBuiltinParams(), *params);
  ApplyMaterialProperties();
  if (GetDeviceCaps().useUniformBlocks) m_UniformBuffers.Update();
}

void GfxDeviceGLES20::ApplyPerObjectMatrices(const BuiltinShaderParamIndices& indices,
                                             const GpuParamTable& params) {
  // A matrix inside a uniform block is written into the block's buffer at its offset (its "location");
  // the buffers go out together after the draw setup.
  const auto writeToBlock = [&](int blockIndex, int offset, const float* data, int bytes) {
    const std::vector<GpuParamTable::UniformBlock>& blocks = params.GetUniformBlocks();
    if (blockIndex < 0 || static_cast<size_t>(blockIndex) >= blocks.size()) return;
    const GpuParamTable::UniformBlock& block = blocks[static_cast<size_t>(blockIndex)];
    const int entry = m_UniformBuffers.SetBinding(block.nameId, block.binding, block.size);
    if (entry >= 0) m_UniformBuffers.SetData(entry, offset, data, bytes);
  };
  const auto upload = [&](int index, const Matrix4x4f& matrix) {
    if (!indices.HasMatrix(index)) return;
    const BuiltinShaderParamIndices::MatrixParam& entry = indices.matrices[index];
    if (entry.bufferIndex >= 0)
      writeToBlock(entry.bufferIndex, entry.location, matrix.m_Data, sizeof(matrix.m_Data));
    else
      gGL.UniformMatrix4fv(entry.location, 1, GL_FALSE, matrix.m_Data);
  };
  const float scale = m_BuiltinParamValues.GetInstanceVectorParam(kShaderInstanceVecScale).w;
  const bool uniformScale = m_NormalizationMode == kUniformScaleTransform;
  const Matrix4x4f& worldView = m_WorldView;
  if (indices.HasMatrix(kShaderInstanceMatMVP)) {
    Matrix4x4f mvp;
    MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatProjection), worldView, mvp);
    upload(kShaderInstanceMatMVP, mvp);
  }
  upload(kShaderInstanceMatMV, worldView);
  if (indices.HasMatrix(kShaderInstanceMatTransMV)) {
    Matrix4x4f transposed;
    TransposeMatrix4x4(worldView, transposed);
    upload(kShaderInstanceMatTransMV, transposed);
  }
  if (indices.HasMatrix(kShaderInstanceMatInvTransMV)) {
    Matrix4x4f inverse, transposed;
    Matrix4x4f::InvertAffine(uniformScale ? ScaleRotation(worldView, scale) : worldView, inverse);
    TransposeMatrix4x4(inverse, transposed);
    upload(kShaderInstanceMatInvTransMV, transposed);
  }
  upload(kShaderInstanceMatObject2World, m_World);
  if (indices.HasMatrix(kShaderInstanceMatWorld2Object)) {
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(uniformScale ? ScaleRotation(m_World, scale) : m_World, inverse);
    upload(kShaderInstanceMatWorld2Object, inverse);
  }
  if (indices.HasMatrix(kShaderInstanceMatNormalMatrix)) {
    const Matrix4x4f normal = uniformScale ? ScaleRotation(worldView, scale) : worldView;
    const float cut[9] = {normal[0], normal[1], normal[2], normal[4], normal[5],
                          normal[6], normal[8], normal[9], normal[10]};
    const BuiltinShaderParamIndices::MatrixParam& entry = indices.matrices[kShaderInstanceMatNormalMatrix];
    if (entry.bufferIndex >= 0)
      writeToBlock(entry.bufferIndex, entry.location, cut, sizeof(cut));
    else
      gGL.UniformMatrix3fv(entry.location, 1, GL_FALSE, cut);
  }
  if (indices.HasVector(kShaderInstanceVecScale)) {
    // The per-object vector goes straight to its location; it changes with every object.
    const Vector4f& value = m_BuiltinParamValues.GetInstanceVectorParam(kShaderInstanceVecScale);
    const float components[4] = {value.x, value.y, value.z, value.w};
    const int location = indices.vectors[kShaderInstanceVecScale].location;
    const PFNGLUNIFORM1FVPROC forms[] = {gGL.Uniform1fv, gGL.Uniform2fv, gGL.Uniform3fv, gGL.Uniform4fv};
    forms[std::clamp<int>(indices.vectors[kShaderInstanceVecScale].dimension, 1, 4) - 1](location, 1,
                                                                                         components);
  }
  for (int unit = 0; unit < 8; ++unit) {
    const int index = kShaderInstanceMatTexture0 + unit;
    if (!indices.HasMatrix(index)) continue;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    const FFTextureUnit& record = m_Units[unit];
    if (unit < m_FF.textureUnitCount) {
      if (record.texGen == 3) {
        Matrix4x4f unitMatrix;
        std::copy(record.matrix, record.matrix + 16, unitMatrix.m_Data);
        MultiplyMatrices4x4(unitMatrix, worldView, matrix);
      } else if (record.texGen == 4 || record.texGen == 5) {
        const float length =
            std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
        matrix = worldView;
        for (int i = 0; i < 12; ++i)
          matrix[i] = length != 0.0f ? matrix[i] / length : matrix[i];
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
      } else if (record.texGen >= -1 && record.texGen <= 2) {
        if (record.identityMatrix == 0) std::copy(record.matrix, record.matrix + 16, matrix.m_Data);
      } else {
        ErrorString(FormatString("Unknown TexGen mode %d", record.texGen));
      }
    }
    upload(index, matrix);
  }
}

void GfxDeviceGLES20::ApplyMaterialProperties() {
  const MaterialPropertyBlock& block = GetMaterialProperties();
  if (block.records.empty()) return;
  if (m_Program != nullptr && m_ProgramParams != nullptr) {
    const GpuParamTable& params = *m_ProgramParams;
    for (const MaterialPropertyBlock::Record& record : block.records) {
      const uint32_t* words = block.values.data() + record.valueIndex;
      if (record.type == MaterialPropertyBlock::kTexture) {
        for (const GpuParamTable::TextureParameter& texture : params.GetTextureParams())
          if (texture.nameId == record.nameId)
            SetTexture(2, texture.unit, texture.samplerUnit, words[0],
                       static_cast<TextureDimension>(words[1]), std::numeric_limits<float>::infinity());
        continue;
      }
      const GpuParamTable::ValueParameter* parameter = params.FindValueParam(record.nameId);
      if (parameter == nullptr) continue;
      const int count = record.type == MaterialPropertyBlock::kMatrix   ? 16
                        : record.type == MaterialPropertyBlock::kVector ? 4
                                                                        : 1;
      float values[16] = {};
      std::memcpy(values, words, sizeof(float) * static_cast<size_t>(count));
      // Through the program's uniform cache, so the next upload of the material's own value is not skipped.
      UniformCache& cache = m_Program->GetUniformCache(m_ProgramVariant);
      if (record.type == MaterialPropertyBlock::kMatrix && parameter->rows == 4)
        gGL.UniformMatrix4fv(parameter->location, 1, GL_FALSE, values);
      else if (record.type == MaterialPropertyBlock::kVector && parameter->rows == 1)
        SetUniform(cache, parameter->type != GpuParamTable::kFloat, parameter->location, parameter->columns,
                   values);
      else if (record.type == MaterialPropertyBlock::kFloat && parameter->rows == 1 &&
               parameter->columns == 1)
        SetUniform(cache, parameter->type != GpuParamTable::kFloat, parameter->location, 1, values);
    }
  }
  ClearMaterialProperties();
}
