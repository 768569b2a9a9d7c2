#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace ShaderKit {

namespace {

constexpr float kZeros[16] = {};

const TexEnv& DefaultTexEnv(int dimension) {
  static const std::array<TexEnv, 6> kDefaults = [] {
    std::array<TexEnv, 6> defaults;
    for (int d = 0; d < 6; ++d)
      defaults[d].SetTexture(0, d);
    return defaults;
  }();
  return kDefaults[dimension >= 0 && dimension < 6 ? dimension : 2];
}

// Records where a lookup found its value and passes the value on.
template <class T>
T&& Answer(int& status, int where, T&& value) {
  status = where;
  return std::forward<T>(value);
}

const BuiltinShaderParamValues& Builtins() {
  return GetGfxDevice().GetBuiltinParamValues();
}

}  // namespace

void PropertySheet::SetVector(int nameId, const float value[4]) {
  m_Vectors[nameId].assign(value, value + 4);
}

void PropertySheet::SetFloatArray(int nameId, const float* values, int count) {
  m_Vectors[nameId].assign(values, values + std::max(count, 0));
}

const float* PropertySheet::FindFloat(int nameId) const {
  const auto found = m_Floats.find(nameId);
  return found != m_Floats.end() ? &found->second : nullptr;
}

const float* PropertySheet::FindVector(int nameId) const {
  const auto found = m_Vectors.find(nameId);
  return found != m_Vectors.end() && found->second.size() >= 4 ? found->second.data() : nullptr;
}

const float* PropertySheet::FindFloatArray(int nameId, int& count) const {
  const auto found = m_Vectors.find(nameId);
  if (found == m_Vectors.end()) return nullptr;
  count = static_cast<int>(found->second.size());
  return found->second.data();
}

const TexEnv* PropertySheet::FindTexEnv(int nameId) const {
  const auto found = m_TexEnvs.find(nameId);
  return found != m_TexEnvs.end() ? &found->second : nullptr;
}

const float* PropertySheet::LookupWithGlobalFallbackA(const PropertySheet* sheet, int nameId, int& status) {
  if (nameId == FastPropertyName::kNotInitialized) {
    status = kNoProperty;
    return kZeros;
  }
  if (sheet != nullptr)
    if (const float* value = sheet->FindFloat(nameId)) return Answer(status, kFoundInSheet, value);
  if (const float* value = GetGlobalPropertySheet().FindFloat(nameId))
    return Answer(status, kFoundInGlobalSheet, value);
  if (FastPropertyName::IsKind(nameId, FastPropertyName::kBuiltinVector)) {
    status = kFoundBuiltin;
    return &Builtins().GetVectorParam(FastPropertyName::NumberOf(nameId)).x;
  }
  status = kNotFound;
  return kZeros;
}

const float* PropertySheet::LookupWithGlobalFallbackB(const PropertySheet* sheet, int nameId, int& status) {
  if (nameId == FastPropertyName::kNotInitialized) {
    status = kNoProperty;
    return kZeros;
  }
  if (sheet != nullptr)
    if (const float* value = sheet->FindVector(nameId)) return Answer(status, kFoundInSheet, value);
  if (const float* value = GetGlobalPropertySheet().FindVector(nameId))
    return Answer(status, kFoundInGlobalSheet, value);
  if (FastPropertyName::IsKind(nameId, FastPropertyName::kBuiltinVector)) {
    status = kFoundBuiltin;
    return &Builtins().GetVectorParam(FastPropertyName::NumberOf(nameId)).x;
  }
  status = kNotFound;
  return kZeros;
}

const float* PropertySheet::LookupFloatArrayWithGlobalFallback(const PropertySheet* sheet, int nameId,
                                                               int& count, int& status) {
  if (sheet != nullptr)
    if (const float* values = sheet->FindFloatArray(nameId, count))
      return Answer(status, kFoundInSheet, values);
  if (const float* values = GetGlobalPropertySheet().FindFloatArray(nameId, count))
    return Answer(status, kFoundInGlobalSheet, values);
  if (FastPropertyName::IsKind(nameId, FastPropertyName::kBuiltinMatrix)) {
    status = kFoundBuiltin;
    count = 16;
    return Builtins().GetMatrixParam(FastPropertyName::NumberOf(nameId)).m_Data;
  }
  status = nameId == FastPropertyName::kNotInitialized ? kNoProperty : kNotFound;
  count = 16;
  return kZeros;
}

const TexEnv& PropertySheet::LookupTexEnvWithGlobalFallback(const PropertySheet* sheet, int nameId,
                                                            int dimension, int& status) {
  if (sheet != nullptr)
    if (const TexEnv* texEnv = sheet->FindTexEnv(nameId)) return Answer(status, kFoundInSheet, *texEnv);
  if (const TexEnv* texEnv = GetGlobalPropertySheet().FindTexEnv(nameId))
    return Answer(status, kFoundInGlobalSheet, *texEnv);
  if (FastPropertyName::IsKind(nameId, FastPropertyName::kBuiltinTexEnv)) {
    status = kFoundBuiltin;
    return Builtins().GetTexEnvParam(FastPropertyName::NumberOf(nameId));
  }
  status = nameId == FastPropertyName::kNotInitialized ? kNoProperty : kNotFound;
  return DefaultTexEnv(dimension);
}

PropertySheet& GetGlobalPropertySheet() {
  static PropertySheet sheet;
  return sheet;
}

const TexEnv& GetStageTexEnv(int textureProperty, const PropertySheet* sheet) {
  int status = kNotFound;
  return PropertySheet::LookupTexEnvWithGlobalFallback(sheet, textureProperty,
                                                       static_cast<int>(TextureDimension::Any), status);
}

void PrepareTexEnvData(const TexEnv& texEnv, int scaleOffsetProperty, const PropertySheet* sheet,
                       TexEnvData& out) {
  const float* scaleOffset = nullptr;
  if (scaleOffsetProperty != FastPropertyName::kNotInitialized) {
    int status = kNotFound;
    scaleOffset = PropertySheet::LookupWithGlobalFallbackB(sheet, scaleOffsetProperty, status);
    if (status == kNotFound) scaleOffset = nullptr;
  }
  Matrix4x4f matrix;
  const bool identity = texEnv.GetTextureMatrix(scaleOffset, matrix);
  out.textureID = texEnv.GetTextureID();
  out.flags =
      static_cast<uint16_t>((texEnv.GetDimension() & TexEnvData::kDimensionMask) |
                            ((texEnv.GetTexGen() << TexEnvData::kTexGenShift) & TexEnvData::kTexGenMask) |
                            (identity ? TexEnvData::kIdentityMatrix : 0));
  out.mipBias = texEnv.GetMipBias();
  std::copy(matrix.m_Data, matrix.m_Data + 16, out.matrix);
}

}  // namespace ShaderKit
