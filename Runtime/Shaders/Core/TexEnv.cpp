#include "Runtime/Shaders/Core/TexEnv.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Log/Log.h"

namespace ShaderKit {

namespace {

TextureUserHooks g_TextureUserHooks;

// Both numbers within 1e-6 of the value.
bool BothNear(float x, float y, float value) {
  constexpr float kPlacementTolerance = 1e-6f;
  return std::fabs(x - value) < kPlacementTolerance && std::fabs(y - value) < kPlacementTolerance;
}

}  // namespace

void InstallTextureUserHooks(const TextureUserHooks& hooks) {
  g_TextureUserHooks = hooks;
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
      m_Matrix(other.m_Matrix) {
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
  std::copy_n(scaleOffset, 4, m_ScaleOffset);
  WriteScaleOffsetValue();
}

void TexEnv::SetScale(float x, float y) {
  const bool neutral = BothNear(x, y, 1.0f);
  m_ScaleOffset[0] = neutral ? 1.0f : x;
  m_ScaleOffset[1] = neutral ? 1.0f : y;
  WriteScaleOffsetValue();
}

void TexEnv::SetOffset(float x, float y) {
  const bool neutral = BothNear(x, y, 0.0f);
  m_ScaleOffset[2] = neutral ? 0.0f : x;
  m_ScaleOffset[3] = neutral ? 0.0f : y;
  WriteScaleOffsetValue();
}

void TexEnv::SetScaleOffsetComponent(int index, float value) {
  if (index < 0 || index > 3) return;
  m_ScaleOffset[index] = value;
  WriteScaleOffsetValue();
}

// Shaders read the placement as the "_ST" vector: the scale times the texture's UV scale, then the offset.
void TexEnv::WriteScaleOffsetValue() const {
  if (m_ScaleOffsetValue == nullptr) return;
  m_ScaleOffsetValue[0] = m_UVScale[0] * m_ScaleOffset[0];
  m_ScaleOffsetValue[1] = m_UVScale[1] * m_ScaleOffset[1];
  m_ScaleOffsetValue[2] = m_ScaleOffset[2];
  m_ScaleOffsetValue[3] = m_ScaleOffset[3];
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
