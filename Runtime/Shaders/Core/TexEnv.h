#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/Core/TexEnvData.h"

class Texture;

namespace ShaderKit {

class PropertySheet;
class TexEnv;

// What a slot takes over from a texture object when it is assigned. The texture side fills it, so that this
// library needs nothing of the texture classes above it.
struct BoundTexture {
  Texture* texture = nullptr;
  uint32_t textureID = 0;
  int dimension = 0;
  float uvScale[2] = {1.0f, 1.0f};
  float mipBias = 0.0f;
  float texelSize[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // 1/width, 1/height, device width, device height
};

// How a slot joins and leaves a texture's user list. The texture library installs them when its first
// texture is made; a slot can only name a texture after that.
struct TextureUserHooks {
  void (*addUser)(Texture& texture, TexEnv& user) = nullptr;
  void (*removeUser)(Texture& texture, TexEnv& user, int index) = nullptr;
};
void InstallTextureUserHooks(const TextureUserHooks& hooks);

// What a binding looks up above this library: the device texture that stands in for a missing texture of a
// dimension (installed by the built-in textures; without it a missing texture binds 0), and one matrix
// property with the global sheet's fallback (installed by the property sheets; without it a slot binds its
// own matrix).
void InstallDefaultTextureSource(uint32_t (*source)(int dimension));
// Writes the device's built-in vector of an index (texel sizes of the built-in textures); installed with
// the default texture source.
void InstallBuiltinVectorWriter(void (*writer)(int index, const float value[4]));
void InstallMatrixPropertyLookup(const float* (*lookup)(const PropertySheet* sheet, int nameId));

// The message name of a texture dimension ("NONE", "1D", "2D", "3D", "cubemap", "any").
const char* TextureDimensionName(int dimension);

// A texture slot of a property sheet as the device sees it: which texture, how it is sampled and how its
// coordinates are transformed. A slot that uses a texture object is in that texture's user list for as long
// as it uses it: copies join the list too, and a slot leaves it when it drops the texture or is destroyed,
// while a texture that goes first clears its users. So neither side ever keeps a dangling pointer.
class TexEnv {
 public:
  static constexpr int kAnyDimension = 5;
  static constexpr int kNoMatrixProperty = -1;

  TexEnv() { m_Matrix.SetIdentity(); }
  // Every field but the owner and the scale-offset link, which belong to the sheet of the copy.
  TexEnv(const TexEnv& other);
  TexEnv& operator=(const TexEnv& other);
  ~TexEnv() { Detach(); }

  // A raw device texture (no object): the UV scale and mip bias reset.
  void SetTexture(uint32_t textureID, int dimension);
  // Assigns a texture object, or none with a null texture. The slot joins the texture's user list, takes its
  // UV scale and mip bias, and mirrors the placement into scaleOffsetValue (may be null). A texture whose
  // dimension differs from the declared one is logged and stays assigned. fallbackTextureID is what binds
  // when nothing is assigned (the declaration's default texture).
  void SetTexture(const BoundTexture* texture, float* scaleOffsetValue, uint32_t fallbackTextureID = 0);
  // Assigns a texture object (none for null) without a placement value, then writes its texel size (1/width,
  // 1/height, device width, device height) into texelSizeValue when given and into the device's built-in
  // vector builtinIndex when that is not -1.
  void SetTextureWithTexelSize(const BoundTexture* texture, float* texelSizeValue, int builtinIndex);
  // A device texture that has no texture object (render targets and other engine-made textures): the slot
  // leaves a texture's user list, takes the UV scale given, no mip bias and no placement value.
  void SetRawTexture(uint32_t textureID, float uvScaleX, float uvScaleY);
  // Leaves the user list of the texture in use, if any.
  void Detach();

  // The texture's notifications.
  void SetUVScale(float x, float y);
  void SetMipBias(float bias) { m_MipBias = bias; }

  // The offset, then the scale.
  void SetScaleOffset(const float scaleOffset[4]);
  // The placement's scale and offset, kept in the texture matrix (elements 0, 5 and 12, 13). Values within
  // 1e-6 of the neutral ones are stored as exactly (1, 1) and (0, 0) and leave the identity flag alone, so
  // that a placement set from computed numbers still reads as none; others clear it.
  void SetScale(float x, float y);
  void SetOffset(float x, float y);
  void SetScaleOffsetComponent(int index, float value);
  void SetTexGen(int mode) { m_TexGen = mode; }
  // A matrix of the slot's own; it replaces a matrix property.
  void SetMatrix(const Matrix4x4f& matrix);
  // The declaration's matrix property, looked up at every binding.
  void SetMatrixProperty(int nameId);
  void SetDeclaredDimension(int dimension) { m_DeclaredDimension = dimension; }
  void SetDefaultTextureNameID(int nameId) { m_DefaultTextureNameID = nameId; }
  void SetOwner(PropertySheet* owner) { m_Owner = owner; }
  void SetScaleOffsetValue(float* value) { m_ScaleOffsetValue = value; }

  // The texture that lists this slot among its users and the slot's place in that list; only the texture
  // sets them, so that a texture going away can clear every slot that still names it.
  void SetTextureUser(Texture* texture, int index) {
    m_UserOf = texture;
    m_UserIndex = index;
  }
  Texture* GetUserOf() const { return m_UserOf; }
  int GetUserIndex() const { return m_UserIndex; }

  uint32_t GetTextureID() const { return m_TextureID; }
  uint32_t GetAssignedTextureID() const { return m_AssignedTextureID; }
  int GetDimension() const { return m_Dimension; }
  int GetDeclaredDimension() const { return m_DeclaredDimension; }
  int GetDefaultTextureNameID() const { return m_DefaultTextureNameID; }
  int GetTexGen() const { return m_TexGen; }
  int GetMatrixProperty() const { return m_MatrixPropertyID; }
  bool HasIdentityMatrix() const { return m_IdentityMatrix; }
  const Matrix4x4f& GetMatrix() const { return m_Matrix; }
  float GetMipBias() const { return m_MipBias; }
  const float* GetUVScale() const { return m_UVScale; }
  const float* GetScaleOffset() const { return m_ScaleOffset; }
  PropertySheet* GetOwner() const { return m_Owner; }
  float* GetScaleOffsetValue() const { return m_ScaleOffsetValue; }

  // The record a device binds. Without a texture the default texture of the declared dimension binds (a
  // slot of no or any dimension then counts as 2D). The matrix is the caller's matrix property when
  // matrixPropertyID is not -1, else the slot's matrix property, else its own matrix; the first two rows
  // are scaled by the texture's UV scale. Only the slot's own matrix can be flagged as the identity.
  void GetBinding(int matrixPropertyID, const PropertySheet* properties, TexEnvData& out) const;

 private:
  void UseTexture(Texture* texture);
  void WriteScaleOffsetValue() const;
  void WritePlacementIntoMatrix();

  uint32_t m_TextureID = 0;
  uint32_t m_AssignedTextureID = 0;
  int m_Dimension = 2;
  int m_DeclaredDimension = kAnyDimension;
  int m_DefaultTextureNameID = -1;
  int m_TexGen = 0;
  float m_MipBias = 0.0f;
  float m_UVScale[2] = {1.0f, 1.0f};
  float m_ScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  Matrix4x4f m_Matrix;
  int m_MatrixPropertyID = kNoMatrixProperty;
  bool m_IdentityMatrix = true;
  Texture* m_UserOf = nullptr;
  int m_UserIndex = 0;
  PropertySheet* m_Owner = nullptr;
  float* m_ScaleOffsetValue = nullptr;
};

}  // namespace ShaderKit
