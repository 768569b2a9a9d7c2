#include "Runtime/Shaders/Core/TexEnv.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "Runtime/Core/Log/Log.h"

namespace ShaderKit {

namespace {

TextureUserHooks g_TextureUserHooks;
uint32_t (*g_DefaultTextureSource)(int dimension) = nullptr;
const float* (*g_MatrixPropertyLookup)(const PropertySheet* sheet, int nameId) = nullptr;
void (*g_BuiltinVectorWriter)(int index, const float value[4]) = nullptr;

constexpr int kMatrixScaleX = 0, kMatrixScaleY = 5, kMatrixOffsetX = 12, kMatrixOffsetY = 13;

// Both numbers within 1e-6 of the value.
bool BothNear(float x, float y, float value) {
  constexpr float kPlacementTolerance = 1e-6f;
  return std::fabs(x - value) < kPlacementTolerance && std::fabs(y - value) < kPlacementTolerance;
}

}  // namespace

void InstallTextureUserHooks(const TextureUserHooks& hooks) {
  g_TextureUserHooks = hooks;
}

void InstallDefaultTextureSource(uint32_t (*source)(int dimension)) {
  g_DefaultTextureSource = source;
}

void InstallBuiltinVectorWriter(void (*writer)(int index, const float value[4])) {
  g_BuiltinVectorWriter = writer;
}

void InstallMatrixPropertyLookup(const float* (*lookup)(const PropertySheet* sheet, int nameId)) {
  g_MatrixPropertyLookup = lookup;
}

const char* TextureDimensionName(int dimension) {
  static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
  return dimension >= 0 && dimension <= TexEnv::kAnyDimension ? kNames[dimension] : "unknown";
}

TexEnv::TexEnv(const TexEnv& other)
    : m_TextureID(other.m_TextureID),
      m_AssignedTextureID(other.m_AssignedTextureID),
      m_Dimension(other.m_Dimension),
      m_DeclaredDimension(other.m_DeclaredDimension),
      m_DefaultTextureNameID(other.m_DefaultTextureNameID),
      m_TexGen(other.m_TexGen),
      m_MipBias(other.m_MipBias),
      m_Matrix(other.m_Matrix),
      m_MatrixPropertyID(other.m_MatrixPropertyID),
      m_IdentityMatrix(other.m_IdentityMatrix) {
  std::copy_n(other.m_UVScale, 2, m_UVScale);
  std::copy_n(other.m_ScaleOffset, 4, m_ScaleOffset);
  UseTexture(other.m_UserOf);
}

TexEnv& TexEnv::operator=(const TexEnv& other) {
  if (this == &other) return *this;
  Texture* texture = other.m_UserOf;
  m_TextureID = other.m_TextureID;
  m_AssignedTextureID = other.m_AssignedTextureID;
  m_Dimension = other.m_Dimension;
  m_DeclaredDimension = other.m_DeclaredDimension;
  m_DefaultTextureNameID = other.m_DefaultTextureNameID;
  m_TexGen = other.m_TexGen;
  m_MipBias = other.m_MipBias;
  m_Matrix = other.m_Matrix;
  m_MatrixPropertyID = other.m_MatrixPropertyID;
  m_IdentityMatrix = other.m_IdentityMatrix;
  std::copy_n(other.m_UVScale, 2, m_UVScale);
  std::copy_n(other.m_ScaleOffset, 4, m_ScaleOffset);
  // The links point into the source's sheet; the sheet that holds this slot binds its own.
  m_Owner = nullptr;
  m_ScaleOffsetValue = nullptr;
  UseTexture(texture);
  return *this;
}

void TexEnv::UseTexture(Texture* texture) {
  if (texture == m_UserOf) return;
  Detach();
  if (texture == nullptr) return;
  ORVEX_ASSERT(g_TextureUserHooks.addUser != nullptr);
  g_TextureUserHooks.addUser(*texture, *this);
}

void TexEnv::Detach() {
  if (m_UserOf == nullptr) return;
  ORVEX_ASSERT(g_TextureUserHooks.removeUser != nullptr);
  g_TextureUserHooks.removeUser(*m_UserOf, *this, m_UserIndex);
}

void TexEnv::SetTexture(uint32_t textureID, int dimension) {
  Detach();
  m_AssignedTextureID = textureID;
  m_TextureID = textureID;
  m_Dimension = dimension;
  m_UVScale[0] = m_UVScale[1] = 1.0f;
  m_MipBias = 0.0f;
}

void TexEnv::SetTexture(const BoundTexture* texture, float* scaleOffsetValue, uint32_t fallbackTextureID) {
  m_ScaleOffsetValue = scaleOffsetValue;
  m_AssignedTextureID = texture != nullptr ? texture->textureID : 0;
  m_TextureID = m_AssignedTextureID != 0 ? m_AssignedTextureID : fallbackTextureID;
  m_Dimension = texture != nullptr ? texture->dimension : 0;
  m_UVScale[0] = texture != nullptr ? texture->uvScale[0] : 1.0f;
  m_UVScale[1] = texture != nullptr ? texture->uvScale[1] : 1.0f;
  m_MipBias = texture != nullptr ? texture->mipBias : 0.0f;
  UseTexture(texture != nullptr ? texture->texture : nullptr);
  WriteScaleOffsetValue();
  if (texture != nullptr && m_DeclaredDimension != kAnyDimension &&
      m_DeclaredDimension != texture->dimension) {
    ErrorString(std::string("Error assigning ") + TextureDimensionName(texture->dimension) + " texture to " +
                TextureDimensionName(m_DeclaredDimension) + " texture property: Dimensions must match");
  }
}

void TexEnv::SetTextureWithTexelSize(const BoundTexture* texture, float* texelSizeValue, int builtinIndex) {
  SetTexture(texture, nullptr);
  if (texture == nullptr) return;
  if (texelSizeValue != nullptr) std::copy_n(texture->texelSize, 4, texelSizeValue);
  if (builtinIndex != -1 && g_BuiltinVectorWriter != nullptr)
    g_BuiltinVectorWriter(builtinIndex, texture->texelSize);
}

void TexEnv::SetRawTexture(uint32_t textureID, float uvScaleX, float uvScaleY) {
  Detach();
  m_AssignedTextureID = textureID;
  m_TextureID = textureID;
  m_MipBias = 0.0f;
  m_UVScale[0] = uvScaleX;
  m_UVScale[1] = uvScaleY;
  m_ScaleOffsetValue = nullptr;
}

void TexEnv::SetUVScale(float x, float y) {
  m_UVScale[0] = x;
  m_UVScale[1] = y;
  WriteScaleOffsetValue();
}

void TexEnv::SetScaleOffset(const float scaleOffset[4]) {
  SetOffset(scaleOffset[2], scaleOffset[3]);
  SetScale(scaleOffset[0], scaleOffset[1]);
}

void TexEnv::SetScale(float x, float y) {
  const bool neutral = BothNear(x, y, 1.0f);
  m_ScaleOffset[0] = neutral ? 1.0f : x;
  m_ScaleOffset[1] = neutral ? 1.0f : y;
  if (!neutral) m_IdentityMatrix = false;
  WritePlacementIntoMatrix();
  WriteScaleOffsetValue();
}

void TexEnv::SetOffset(float x, float y) {
  const bool neutral = BothNear(x, y, 0.0f);
  m_ScaleOffset[2] = neutral ? 0.0f : x;
  m_ScaleOffset[3] = neutral ? 0.0f : y;
  if (!neutral) m_IdentityMatrix = false;
  WritePlacementIntoMatrix();
  WriteScaleOffsetValue();
}

void TexEnv::SetScaleOffsetComponent(int index, float value) {
  if (index < 0 || index > 3) return;
  m_IdentityMatrix = false;
  m_ScaleOffset[index] = value;
  WritePlacementIntoMatrix();
  WriteScaleOffsetValue();
}

void TexEnv::SetMatrix(const Matrix4x4f& matrix) {
  m_MatrixPropertyID = kNoMatrixProperty;
  m_Matrix = matrix;
  m_IdentityMatrix = false;
}

void TexEnv::SetMatrixProperty(int nameId) {
  m_MatrixPropertyID = nameId;
  if (nameId != kNoMatrixProperty) m_IdentityMatrix = false;
}

void TexEnv::WritePlacementIntoMatrix() {
  m_Matrix.m_Data[kMatrixScaleX] = m_ScaleOffset[0];
  m_Matrix.m_Data[kMatrixScaleY] = m_ScaleOffset[1];
  m_Matrix.m_Data[kMatrixOffsetX] = m_ScaleOffset[2];
  m_Matrix.m_Data[kMatrixOffsetY] = m_ScaleOffset[3];
}

// Shaders read the placement as the "_ST" vector: the scale times the texture's UV scale, then the offset.
void TexEnv::WriteScaleOffsetValue() const {
  if (m_ScaleOffsetValue == nullptr) return;
  m_ScaleOffsetValue[0] = m_UVScale[0] * m_ScaleOffset[0];
  m_ScaleOffsetValue[1] = m_UVScale[1] * m_ScaleOffset[1];
  m_ScaleOffsetValue[2] = m_ScaleOffset[2];
  m_ScaleOffsetValue[3] = m_ScaleOffset[3];
}

void TexEnv::GetBinding(int matrixPropertyID, const PropertySheet* properties, TexEnvData& out) const {
  out = TexEnvData();
  uint32_t textureID = m_TextureID;
  int dimension = m_Dimension;
  if (textureID == 0) {
    if (g_DefaultTextureSource != nullptr) textureID = g_DefaultTextureSource(m_DeclaredDimension);
    if (dimension == 0 || dimension == kAnyDimension) dimension = 2;
  }
  out.textureID = textureID;
  out.mipBias = m_MipBias;

  const int property = matrixPropertyID != kNoMatrixProperty ? matrixPropertyID : m_MatrixPropertyID;
  const float* matrix = m_Matrix.m_Data;
  if (property != kNoMatrixProperty && g_MatrixPropertyLookup != nullptr)
    matrix = g_MatrixPropertyLookup(properties, property);
  std::copy_n(matrix, 16, out.matrix);
  bool identity = property == kNoMatrixProperty && m_IdentityMatrix;
  if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f) {
    // The first two rows of the column-major matrix.
    for (size_t column = 0; column < 4; ++column) {
      out.matrix[column * 4] *= m_UVScale[0];
      out.matrix[column * 4 + 1] *= m_UVScale[1];
    }
    identity = false;
  }
  out.flags = static_cast<uint16_t>((dimension & TexEnvData::kDimensionMask) |
                                    ((m_TexGen << TexEnvData::kTexGenShift) & TexEnvData::kTexGenMask) |
                                    (identity ? TexEnvData::kIdentityMatrix : 0));
}

}  // namespace ShaderKit
