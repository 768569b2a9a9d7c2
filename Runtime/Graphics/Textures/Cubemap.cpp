#include "Runtime/Graphics/Textures/Cubemap.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Objects/ObjectDefines.h"

Cubemap::Cubemap(MemLabel label, ObjectCreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(kFaceCount) {}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the 2D texture's signature
bool Cubemap::InitTexture(int width, int height, int format, int flags, int /*imageCount*/) {
  if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
    ErrorStringObject("Texture has non-power of two size", this);
    return false;
  }
  if (width != height) {
    ErrorStringObject("Cubemap faces must be square", this);
    return false;
  }
  return Texture2D::InitTexture(width, width, format, flags, kFaceCount);
}

void Cubemap::UploadTexture(bool force) {
  if (m_TexData == nullptr) {
    ErrorStringObject("No Texture memory available to upload", this);
    return;
  }
  // Six faces are read from the data: anything less (a file's own image count) uploads nothing.
  if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount) {
    ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", this);
    return;
  }
  GetGfxDevice().UploadTextureCube(m_TexID, m_TexData, kFaceCount * m_CompleteImageSize, m_CompleteImageSize,
                                   GetGLWidth(), m_TextureFormat, CountMipMaps(),
                                   force || !m_TextureUploaded ? 1u : 0u, GetDeviceColorSpace());
  GetTextureObjectMap()[m_TexID] = this;
  m_TextureSettings.m_WrapMode = 1;  // cube faces are never repeated
  // Only the cube's own texture: a cube map has no unscaled copy for the 2D texture's settings to reach.
  Texture::ApplySettings();  // NOLINT(bugprone-parent-virtual-call)
  m_TextureUploaded = true;
  if (!m_IsReadable) {
    FreeTextureData();
    m_CompleteImageSize = 0;
  }
}

void Cubemap::RebuildMipMap() {
  if (m_TexData == nullptr || !m_MipMap) return;
  if (!IsCompressedTextureFormat(m_TextureFormat) && m_ImageCount != kFaceCount) {
    ErrorStringObject("Cubemap must have 6 faces", this);
    return;
  }
  Texture2D::RebuildMipMap();
}

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_SourceTextures);
  transfer.Align();
}

ORVEX_IMPLEMENT_TRANSFER(Cubemap)
