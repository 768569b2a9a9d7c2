#include "Runtime/Graphics/Textures/Texture3D.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Objects/ObjectDefines.h"

namespace {

constexpr int kVolumeBufferAlignment = 32;
constexpr int kLastVolumeFormat = 9;

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width, height, depth, as everywhere
int64_t VolumeLevelsSize(int width, int height, int depth, int format, int levels) {
  const int64_t bytesPerPixel = GetBytesFromTextureFormat(format);
  int64_t total = 0;
  for (int level = 0; level < levels; ++level)
    total += bytesPerPixel * std::max(1, width >> level) * std::max(1, height >> level) *
             std::max(1, depth >> level);
  return total;
}

uint8_t* AllocateVolume(int64_t bytes) {
  return static_cast<uint8_t*>(
      ORVEX_MALLOC_ALIGNED(kMemTexture, static_cast<size_t>(bytes), kVolumeBufferAlignment));
}

}  // namespace

Texture3D::Texture3D(MemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D() {
  FreeData();
  DeleteDeviceTexture();
}

bool Texture3D::MainThreadCleanup() {
  DeleteDeviceTexture();
  return Super::MainThreadCleanup();
}

void Texture3D::Reset() {
  Super::Reset();
  m_TextureSettings.Reset();
}

void Texture3D::FreeData() {
  if (m_Data != nullptr) ORVEX_FREE(kMemTexture, m_Data);
  m_Data = nullptr;
  m_DataSize = 0;
}

void Texture3D::DeleteDeviceTexture() {
  if (!m_Uploaded) return;
  GetGfxDevice().DeleteTexture(m_TexID);
  GetTextureObjectMap().erase(m_TexID);
  m_Uploaded = false;
}

void Texture3D::UnloadFromGfxDevice(bool /*forceUnloadAll*/) {
  DeleteDeviceTexture();
}

int Texture3D::CountMipMaps() const {
  return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
}

int64_t Texture3D::LevelsSize() const {
  return VolumeLevelsSize(m_Width, m_Height, m_Depth, m_Format, CountMipMaps());
}

bool Texture3D::ExtractImage(ImageReference* image, int /*imageIndex*/) const {
  if (m_Data == nullptr) return false;
  const ImageReference slice(m_Width, m_Height, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format,
                             m_Data);
  image->BlitImage(slice, kImageBlitBilinearScale);
  return true;
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipMap) {
  if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth)) {
    ErrorStringObject("Texture3D has non-power of two size", this);
    return false;
  }
  if (format > kLastVolumeFormat || !IsValidTextureFormat(format)) {
    ErrorStringObject("Invalid texture format for Texture3D", this);
    return false;
  }
  if (width > kMaxSide || height > kMaxSide || depth > kMaxSide) {
    ErrorStringObject("Texture3D has out of range width / height / depth", this);
    return false;
  }
  const int levels = mipMap ? CalculateMipMapCount(width, height, depth) : 1;
  const int64_t size = VolumeLevelsSize(width, height, depth, format, levels);
  const int64_t tail = GetBytesFromTextureFormat(format);
  if (size + tail > UINT32_MAX) {
    ErrorStringObject("Texture3D has out of range width / height / depth", this);
    return false;
  }
  uint8_t* data = AllocateVolume(size + tail);
  if (data == nullptr) return false;
  std::memset(data, 0xCD, static_cast<size_t>(size + tail));

  FreeData();
  DeleteDeviceTexture();
  m_Width = width;
  m_Height = height;
  m_Depth = depth;
  m_Format = format;
  m_MipMap = mipMap;
  m_Data = data;
  m_DataSize = static_cast<uint32_t>(size);
  SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
  return true;
}

void Texture3D::RebuildMipMap() {
  if (m_Data == nullptr || !m_MipMap) return;
  if (IsCompressedTextureFormat(m_Format)) {
    ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
    return;
  }
  GenerateMipMaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::Apply(bool updateMipMaps) {
  if (updateMipMaps) RebuildMipMap();
  UploadTexture(false);
}

bool Texture3D::UploadTexture(bool force) {
  if (!GetDeviceCaps().supports3DTextures || m_Data == nullptr) return false;
  GetGfxDevice().UploadTexture3D(m_TexID, m_Data, static_cast<int>(std::min<uint32_t>(m_DataSize, INT_MAX)),
                                 m_Width, m_Height, m_Depth, m_Format, CountMipMaps(),
                                 force || !m_Uploaded ? 1u : 0u);
  GetTextureObjectMap()[m_TexID] = this;
  ApplySettings();
  m_Uploaded = true;
  return true;
}

void Texture3D::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  const bool created = awakeMode == kAwakeDefault || awakeMode == kAwakeCreatedOrCloned;
  if (created && m_Data == nullptr) return;
  UploadTexture(false);
}

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Width);
  TRANSFER(m_Height);
  TRANSFER(m_Depth);
  auto format = static_cast<uint32_t>(m_Format);
  transfer.Transfer(format, "m_Format");
  TRANSFER(m_MipMap);
  transfer.Align();
  TRANSFER(m_DataSize);
  TRANSFER(m_TextureSettings);

  auto byteSize = static_cast<int32_t>(std::min<uint32_t>(m_DataSize, INT_MAX));
  transfer.TransferTypeless(&byteSize, "image data", 0);
  if constexpr (!TransferFunction::IsReading()) {
    transfer.TransferTypelessData(byteSize, m_Data);
  } else {
    m_Format = static_cast<int>(format);
    FreeData();
    DeleteDeviceTexture();
    const int64_t tail = IsValidTextureFormat(m_Format) ? GetBytesFromTextureFormat(m_Format) : 0;
    m_Data = byteSize > 0 ? AllocateVolume(byteSize + tail) : nullptr;
    transfer.TransferTypelessData(byteSize, m_Data);
    m_DataSize = m_Data != nullptr ? static_cast<uint32_t>(byteSize) : 0;
    // Sizes come from the file: pixels are kept only when the bytes present hold every level they describe.
    const bool sane = m_Format <= kLastVolumeFormat && IsValidTextureFormat(m_Format) &&
                      IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) && IsPowerOfTwo(m_Depth) &&
                      m_Width <= kMaxSide && m_Height <= kMaxSide && m_Depth <= kMaxSide;
    if (!sane || LevelsSize() > m_DataSize) FreeData();
    if (m_Width > 0 && m_Height > 0)
      SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
  }
}

ORVEX_IMPLEMENT_TRANSFER(Texture3D)
