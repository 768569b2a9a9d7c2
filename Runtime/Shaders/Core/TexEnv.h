#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

class Texture;

namespace ShaderKit {

// A texture slot of a property sheet as the device sees it: which texture, how it is sampled and how its
// coordinates are transformed. Kept in its default state (no texture, 2D, identity placement) until a
// sheet or the device sets it.
class TexEnv {
 public:
  TexEnv() { m_Matrix.SetIdentity(); }

  void SetTexture(uint32_t textureID, int dimension) {
    m_TextureID = textureID;
    m_Dimension = dimension;
  }
  void SetUVScale(float x, float y) {
    m_UVScale[0] = x;
    m_UVScale[1] = y;
  }
  void SetScaleOffset(const float scaleOffset[4]);
  void SetTexGen(int mode) { m_TexGen = mode; }
  void SetMatrix(const Matrix4x4f& matrix) { m_Matrix = matrix; }
  void SetMipBias(float bias) { m_MipBias = bias; }
  // The texture that lists this slot among its users and the slot's place in that list; only the texture
  // sets them, so that a texture going away can clear every slot that still names it.
  void SetTextureUser(Texture* texture, int index) {
    m_UserOf = texture;
    m_UserIndex = index;
  }
  Texture* GetUserOf() const { return m_UserOf; }
  int GetUserIndex() const { return m_UserIndex; }

  uint32_t GetTextureID() const { return m_TextureID; }
  int GetDimension() const { return m_Dimension; }
  int GetTexGen() const { return m_TexGen; }
  float GetMipBias() const { return m_MipBias; }
  const float* GetScaleOffset() const { return m_ScaleOffset; }

  // The texture matrix: from the scale-and-offset value when one is given (the slot's own otherwise, or
  // its own matrix when it has no placement), times the UV scale when that is not (1, 1). Returns whether
  // the result is the identity.
  bool GetTextureMatrix(const float* scaleOffset, Matrix4x4f& out) const;

 private:
  uint32_t m_TextureID = 0;
  int m_Dimension = 2;
  int m_TexGen = 0;
  float m_MipBias = 0.0f;
  float m_UVScale[2] = {1.0f, 1.0f};
  float m_ScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  Matrix4x4f m_Matrix;
  Texture* m_UserOf = nullptr;
  int m_UserIndex = 0;
};

}  // namespace ShaderKit
