#include "Runtime/Graphics/Textures/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageFiles.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/ObjectDefines.h"

namespace {

constexpr int kMaxTextureSide = 10000;
constexpr int kBufferAlignment = 32;

int NextPowerOfTwo(int value) {
  int result = 1;
  while (result < value)
    result <<= 1;
  return result;
}

int RoundUpToMultiple(int value, int multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// The size of the device texture for a data size: block-aligned, and a power of two where the device
// cannot take the size as it is.
int DeviceSize(int size, int format, bool mipMap) {
  const DeviceCaps& caps = GetDeviceCaps();
  size = RoundUpToMultiple(size, GetTextureFormatBlockSize(format));
  if (caps.compressedTexturesNeedPowerOfTwo && IsCompressedTextureFormat(format) && caps.npot < 2)
    size = NextPowerOfTwo(size);
  const bool sizeStands = mipMap ? caps.npot == 2 : caps.npot > 0;
  return sizeStands ? size : NextPowerOfTwo(size);
}

uint8_t* AllocateTextureBuffer(int64_t bytes) {
  return static_cast<uint8_t*>(
      ORVEX_MALLOC_ALIGNED(kMemTexture, static_cast<size_t>(bytes), kBufferAlignment));
}

// Decodes a compressed level into an RGBA32 image of at least the decoder's smallest size (whole blocks);
// the level's own pixels are its top-left corner. False when the format has no software decoder.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width then height, as everywhere
bool DecodeCompressedLevel(int format, int width, int height, const uint8_t* data, size_t dataSize,
                           Image& decoded) {
  const int minimum = std::max(GetMinimumTextureSizeForFormat(format), 4);
  const int decodedWidth = RoundUpToMultiple(std::max(width, minimum), minimum);
  const int decodedHeight = RoundUpToMultiple(std::max(height, minimum), minimum);
  decoded.SetStorage(decodedWidth, decodedHeight, kTexFormatRGBA32, false);
  return DecompressNativeTextureFormat(format, decodedWidth, decodedHeight, data, dataSize, decodedWidth,
                                       decodedHeight, decoded.GetImageData());
}

// Errors name the texture as their context.
void ReportError(const std::string& message, const Object& texture) {
  ORVEX_LOG_REPORT(message, kModeError, texture.GetInstanceID());
}

// The textures the loading thread finished, by instance ID, waiting for the main thread's upload.
Mutex g_PendingUploadMutex;
std::vector<int> g_PendingUploads ORVEX_GUARDED_BY(g_PendingUploadMutex);
std::atomic<bool> g_UploadingLockedBatch{false};

}  // namespace

// One upload's data: the texture's own buffer or a scaled or padded copy of it.
struct Texture2D::Level {
  uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int format = 0;
  int imageSize = 0;
  bool owned = false;
};

Texture2D::Texture2D(MemLabel label, ObjectCreationMode mode) : Texture(label, mode) {
  m_UnscaledTexID = GetGfxDevice().CreateTextureID();
}

Texture2D::~Texture2D() {
  FreeTextureData();
  DestroyDeviceTextures();
  Texture2D::MainThreadCleanup();
}

bool Texture2D::MainThreadCleanup() {
  DestroyDeviceTextures();
  if (m_UnscaledTexID != 0) {
    GetTextureObjectMap().erase(m_UnscaledTexID);
    GetGfxDevice().FreeTextureID(m_UnscaledTexID);
    m_UnscaledTexID = 0;
  }
  return Super::MainThreadCleanup();
}

void Texture2D::Reset() {
  Super::Reset();
  m_TextureSettings.Reset();
}

void Texture2D::FreeTextureData() {
  if (m_TexData != nullptr) ORVEX_FREE(kMemTexture, m_TexData);
  m_TexData = nullptr;
  m_TexDataSize = 0;
}

void Texture2D::DestroyDeviceTextures() {
  if (m_TextureUploaded) GetGfxDevice().DeleteTexture(m_TexID);
  if (m_UnscaledTextureUploaded) GetGfxDevice().DeleteTexture(m_UnscaledTexID);
  m_TextureUploaded = false;
  m_UnscaledTextureUploaded = false;
}

bool Texture2D::IsNPOTUsable() const {
  const DeviceCaps& caps = GetDeviceCaps();
  if (caps.npot == 0) return false;
  if (caps.npot == 1 && caps.compressedTexturesNeedPowerOfTwo && IsCompressedTextureFormat(m_TextureFormat))
    return false;
  return m_MipMap ? caps.npot == 2 : caps.npot > 0;
}

int Texture2D::CountMipMaps() const {
  return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight, 1) : 1;
}

int Texture2D::CountMipLevels() const {
  return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, 1) : 1;
}

void Texture2D::ApplyPowerOfTwoRule() {
  m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
  if (!m_IsPowerOfTwo && !m_MipMap && GetDeviceCaps().npot == 1) m_TextureSettings.m_WrapMode = 1;
}

void Texture2D::UpdateDeviceSize() {
  m_GLWidth = DeviceSize(m_Width, m_TextureFormat, m_MipMap);
  m_GLHeight = DeviceSize(m_Height, m_TextureFormat, m_MipMap);
  SetTexelSize(1.0f / static_cast<float>(m_GLWidth), 1.0f / static_cast<float>(m_GLHeight));
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the engine's creation argument order
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount) {
  if (static_cast<unsigned>(width) > kMaxTextureSide || height < 0 || height > kMaxTextureSide) {
    ReportError("Texture has out of range width / height", *this);
    return false;
  }
  if (!IsValidTextureFormat(format)) {
    ReportError("TextureFormat is invalid!", *this);
    return false;
  }
  const bool mipMap = (flags & kMipMapFlag) != 0;
  const int imageSize =
      mipMap ? CalculateFullMipChainSize(width, height, format) : CalculateImageSize(width, height, format);
  const int64_t total = int64_t{imageSize} * std::max(imageCount, 0);
  const int64_t tail = GetBytesFromTextureFormat(format);
  if (total + tail > INT_MAX) return false;
  uint8_t* data = AllocateTextureBuffer(total + tail);
  if (data == nullptr) return false;
  std::memset(data, 0xCD, static_cast<size_t>(total + tail));

  // The old pixels always go (nothing else owns them); the device textures stay when asked to.
  FreeTextureData();
  if ((flags & kKeepBuffersFlag) == 0) DestroyDeviceTextures();
  m_TextureDimension = static_cast<int>(TextureDimension::Dim2D);
  m_TextureFormat = format;
  m_CompleteImageSize = imageSize;
  m_TexData = data;
  m_TexDataSize = total;
  m_Width = width;
  m_Height = height;
  m_MipMap = mipMap;
  m_InitFlags = flags;
  m_ImageCount = imageCount;
  ApplyPowerOfTwoRule();
  UpdateDeviceSize();
  return true;
}

int Texture2D::LevelWidth(int mipLevel) const {
  return std::max(1, m_Width >> std::min(mipLevel, 31));
}

int Texture2D::LevelHeight(int mipLevel) const {
  return std::max(1, m_Height >> std::min(mipLevel, 31));
}

const uint8_t* Texture2D::LevelData(int imageIndex, int mipLevel) const {
  return m_TexData + int64_t{imageIndex} * m_CompleteImageSize +
         CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, mipLevel);
}

bool Texture2D::GetImageReference(ImageReference* image, int imageIndex, int mipLevel) const {
  if (m_TexData == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
      imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= CountMipLevels())
    return false;
  const int width = LevelWidth(mipLevel);
  *image = ImageReference(width, LevelHeight(mipLevel), GetRowBytesFromWidthAndFormat(width, m_TextureFormat),
                          m_TextureFormat, const_cast<uint8_t*>(LevelData(imageIndex, mipLevel)));
  return true;
}

// The source level closest to the destination's size, blitted (bilinear) or copied into its corner with
// the border repeated (unscaled). Compressed levels are decoded first.
bool Texture2D::ExtractLevel(const ImageReference& destination, int imageIndex, int mipLevel,
                             bool scaled) const {
  const int width = LevelWidth(mipLevel);
  const int height = LevelHeight(mipLevel);
  Image decoded;
  ImageReference source;
  if (IsCompressedTextureFormat(m_TextureFormat)) {
    const size_t levelBytes = static_cast<size_t>(CalculateImageSize(width, height, m_TextureFormat));
    if (!DecodeCompressedLevel(m_TextureFormat, width, height, LevelData(imageIndex, mipLevel), levelBytes,
                               decoded))
      return false;
    source = decoded.ClipImage(0, 0, width, height);
  } else if (!GetImageReference(&source, imageIndex, mipLevel)) {
    return false;
  }
  ImageReference target = destination;
  if (scaled) {
    target.BlitImage(source, kImageBlitBilinearScale);
  } else {
    target.BlitImageAt(0, 0, source);
    PadImageBorder(target, std::min(width, target.GetWidth()), std::min(height, target.GetHeight()));
  }
  return true;
}

int Texture2D::BestSourceLevel(int width, int height) const {
  const auto levelsApart = [](int source, int destination) {
    return static_cast<int>(std::floor(std::log2(std::max(source, 1)))) -
           static_cast<int>(std::floor(std::log2(std::max(destination, 1))));
  };
  const int level = std::max(levelsApart(m_Width, width), levelsApart(m_Height, height));
  return std::clamp(level, 0, CountMipLevels() - 1);
}

bool Texture2D::ExtractImage(ImageReference* image, int imageIndex) const {
  if (m_TexData == nullptr) {
    ReportError("Texture is not accessible.", *this);
    return false;
  }
  return ExtractLevel(*image, imageIndex, BestSourceLevel(image->GetWidth(), image->GetHeight()), true);
}

Texture2D::Level Texture2D::MakeDeviceCopy(int format, bool scaled) const {
  Level copy;
  copy.format = format;
  copy.width = DeviceSize(m_Width, format, m_MipMap);
  copy.height = DeviceSize(m_Height, format, m_MipMap);
  copy.imageSize = m_MipMap ? CalculateFullMipChainSize(copy.width, copy.height, format)
                            : CalculateImageSize(copy.width, copy.height, format);
  const int64_t bytes = int64_t{copy.imageSize} * m_ImageCount + ImageAllocationPadding();
  copy.data = AllocateTextureBuffer(bytes);
  copy.owned = true;
  std::memset(copy.data, 0, static_cast<size_t>(bytes));
  // The device size may have levels the data lacks (100 wide has 7, its device size 128 has 8): those
  // repeat the data's last level.
  const int levels = m_MipMap ? CalculateMipMapCount(copy.width, copy.height, 1) : 1;
  const int lastOwnLevel = CountMipLevels() - 1;
  for (int image = 0; image < m_ImageCount; ++image) {
    for (int level = 0; level < levels; ++level) {
      const int width = std::max(1, copy.width >> level);
      const int height = std::max(1, copy.height >> level);
      uint8_t* destination = copy.data + int64_t{image} * copy.imageSize +
                             CalculateImageMipMapSize(copy.width, copy.height, format, level);
      const int source = std::min(level, lastOwnLevel);
      if (!scaled && IsCompressedTextureFormat(format)) {
        CopyCompressedImageBlocks(format, LevelData(image, source), LevelWidth(source), LevelHeight(source),
                                  destination, width, height, 1);
        continue;
      }
      const ImageReference view(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                                destination);
      ExtractLevel(view, image, scaled ? BestSourceLevel(width, height) : source, scaled);
    }
  }
  return copy;
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* out) const {
  if (m_TexData == nullptr || mipLevel < 0 || mipLevel >= CountMipLevels()) return false;
  const int width = LevelWidth(mipLevel);
  const int height = LevelHeight(mipLevel);
  ImageReference destination(width, height, width * 4, kTexFormatRGBA32, out);
  if (!IsCompressedTextureFormat(m_TextureFormat)) {
    ImageReference source;
    if (!GetImageReference(&source, 0, mipLevel)) return false;
    destination.BlitImage(source, kImageBlitCopy);
    return true;
  }
  // Decoding into a temporary image keeps the decoder's whole blocks out of the caller's array, and a
  // format without a decoder leaves the array untouched.
  Image decoded;
  const size_t levelBytes = static_cast<size_t>(CalculateImageSize(width, height, m_TextureFormat));
  if (!DecodeCompressedLevel(m_TextureFormat, width, height, LevelData(0, mipLevel), levelBytes, decoded))
    return false;
  destination.BlitImage(decoded.ClipImage(0, 0, width, height), kImageBlitCopy);
  return true;
}

void Texture2D::RebuildMipMap() {
  if (m_TexData == nullptr || !m_MipMap) return;
  if (IsCompressedTextureFormat(m_TextureFormat)) {
    ReportError("Rebuilding mipmaps of compressed textures is not supported", *this);
    return;
  }
  for (int image = 0; image < m_ImageCount; ++image)
    GenerateMipMaps(m_TexData + int64_t{image} * m_CompleteImageSize, m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::UpdateImageData() {
  RebuildMipMap();
  UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap() {
  UploadTexture(false);
}

void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable) {
  if (makeNoLongerReadable) {
    m_IsReadable = false;
    m_IsUnreloadable = true;
  }
  if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipMaps)
    UpdateImageData();
  else
    UpdateImageDataDontTouchMipmap();
}

bool Texture2D::Resize(int width, int height, int format, bool mipMap) {
  if (!m_IsReadable) {
    ReportError("Texture is not readable.", *this);
    return false;
  }
  if (IsCompressedTextureFormat(format)) {
    ReportError("Can't resize to a compressed texture format", *this);
    return false;
  }
  return InitTexture(width, height, format, mipMap ? kMipMapFlag : 0, 1);
}

void Texture2D::ApplySettings() {
  Super::ApplySettings();
  if (m_UnscaledTextureUploaded)
    m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), HasMipMap(), GetDeviceColorSpace());
}

void Texture2D::UploadToDevice(GfxTextureId id, const Level& level, bool firstUpload) {
  const int mipCount = m_MipMap ? CalculateMipMapCount(level.width, level.height, 1) : 1;
  const int baseLevel = std::min(GetMasterTextureLimit(), mipCount - 1);
  uint32_t flags = firstUpload ? 1u : 0u;
  if ((m_InitFlags & kDeviceUploadFlag2) != 0) flags |= 2u;
  GetGfxDevice().UploadTexture2D(id, GetDimension(), level.data, level.imageSize, level.width, level.height,
                                 level.format, mipCount, flags, baseLevel, m_LightmapFormat,
                                 GetDeviceColorSpace());
  GetTextureObjectMap()[id] = this;
  m_TextureSettings.Apply(id, GetDimension(), HasMipMap(), GetDeviceColorSpace());
}

void Texture2D::UploadTexture(bool force) {
  if (m_TexData == nullptr) {
    ReportError("No Texture memory available to upload", *this);
    return;
  }
  if (m_Width == 0 || m_Height == 0) return;
  if (m_TextureDimension == static_cast<int>(TextureDimension::Dim1D))
    m_TextureDimension = static_cast<int>(TextureDimension::Dim2D);

  const Level own{m_TexData, m_Width, m_Height, m_TextureFormat, m_CompleteImageSize, false};
  Level main = own;
  Level unscaled = own;
  const int alignment = GetTextureFormatBlockSize(m_TextureFormat);
  const bool aligned = m_Width % alignment == 0 && m_Height % alignment == 0;
  if (aligned && (m_IsPowerOfTwo || IsNPOTUsable())) {
    SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
  } else {
    const bool padded = m_LightmapFormat == kPaddedUsage;
    if (!padded)
      main = MakeDeviceCopy(IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat,
                            true);
    unscaled = MakeDeviceCopy(m_TextureFormat, false);
    if (padded) {
      main = unscaled;
      unscaled = own;
      m_GLWidth = main.width;
      m_GLHeight = main.height;
      SetTexelSize(1.0f / static_cast<float>(m_GLWidth), 1.0f / static_cast<float>(m_GLHeight));
    }
  }

  UploadToDevice(m_TexID, main, force || !m_TextureUploaded);
  m_TextureUploaded = true;
  const bool deviceSizeDiffers = m_Width != m_GLWidth || m_Height != m_GLHeight;
  if (deviceSizeDiffers && m_LightmapFormat != kPaddedUsage) {
    const bool firstUpload = force || !m_UnscaledTextureUploaded;
    m_UnscaledTextureUploaded = true;
    UploadToDevice(m_UnscaledTexID, unscaled, firstUpload);
  }

  for (Level* level : {&main, &unscaled}) {
    if (level->owned) ORVEX_FREE(kMemTexture, level->data);
  }
  if (!m_IsReadable) {
    FreeTextureData();
    m_CompleteImageSize = 0;
  }
}

void Texture2D::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  const bool created = awakeMode == kAwakeDefault || awakeMode == kAwakeCreatedOrCloned;
  if (created && m_TexData == nullptr) return;
  if ((awakeMode & kAwakeFromLoadingThread) != 0 && m_TextureUploaded) return;
  UploadTexture(false);
}

void Texture2D::AwakeFromLoadThreaded() {
  Super::AwakeFromLoadThreaded();
  {
    Mutex::AutoLock lock(g_PendingUploadMutex);
    g_PendingUploads.push_back(GetInstanceID());
  }
  // Lets the main thread take the queue before the loader reads the next texture.
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A large batch keeps the queue locked while it uploads, so loading threads cannot pile further textures
// onto the device meanwhile; whether it does is known only after summing the batch.
void Texture2D::ProcessPendingUploads() ORVEX_NO_THREAD_SAFETY_ANALYSIS {
  g_PendingUploadMutex.Lock();
  std::vector<int> batch;
  batch.swap(g_PendingUploads);
  std::vector<Texture2D*> textures;
  int64_t bytes = 0;
  for (int instanceID : batch) {
    if (auto* texture = dynamic_cast<Texture2D*>(Object::IDToPointer(instanceID))) {
      textures.push_back(texture);
      bytes += texture->m_CompleteImageSize;
    }
  }
  const bool keepLocked = bytes > kPendingBatchBytesWithoutLock;
  if (!keepLocked) g_PendingUploadMutex.Unlock();
  g_UploadingLockedBatch.store(keepLocked, std::memory_order_relaxed);
  for (Texture2D* texture : textures) {
    if (texture->m_TexData != nullptr) texture->UploadTexture(false);
  }
  g_UploadingLockedBatch.store(false, std::memory_order_relaxed);
  if (keepLocked) g_PendingUploadMutex.Unlock();
}

bool Texture2D::IsUploadingLockedBatch() {
  return g_UploadingLockedBatch.load(std::memory_order_relaxed);
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll) {
  if (m_IsUnreloadable && !forceUnloadAll) return;
  DestroyDeviceTextures();
}

void Texture2D::UploadToGfxDevice() {
  if (m_IsUnreloadable) return;
  if (m_TexData != nullptr || m_IsReadable) UploadTexture(true);
}

namespace {

bool EncodeImage(const Texture2D& texture, std::vector<uint8_t>& output, const char* kind, int quality) {
  if (IsCompressedTextureFormat(texture.GetTextureFormat())) {
    ReportError("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", texture);
    return false;
  }
  ImageReference image;
  if (!texture.GetImageReference(&image, 0, 0)) {
    ReportError("Unable to retrieve image reference", texture);
    return false;
  }
  const bool png = quality < 0;
  if (png ? ConvertImageToPNGBuffer(image, output) : ConvertImageToJPGBuffer(image, output, quality))
    return true;
  ReportError(FormatString("Failed to encode to %s", kind), texture);
  return false;
}

}  // namespace

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& output) const {
  return EncodeImage(*this, output, "PNG", -1);
}

bool Texture2D::EncodeToJPG(std::vector<uint8_t>& output, int quality) const {
  return EncodeImage(*this, output, "JPG", std::max(quality, 0));
}

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Width);
  TRANSFER(m_Height);
  TRANSFER(m_CompleteImageSize);
  TRANSFER(m_TextureFormat);
  TRANSFER(m_MipMap);
  TRANSFER(m_IsReadable);
  TRANSFER(m_ReadAllowed);
  transfer.Align();
  TRANSFER(m_ImageCount);
  TRANSFER(m_TextureDimension);
  TRANSFER(m_TextureSettings);
  TRANSFER(m_LightmapFormat);
  TRANSFER(m_ColorSpace);
  TransferImageData(transfer);
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer) {
  int32_t byteSize = static_cast<int32_t>(std::min<int64_t>(m_TexDataSize, INT_MAX));
  transfer.TransferTypeless(&byteSize, "image data", 0);
  if constexpr (!TransferFunction::IsReading()) {
    transfer.TransferTypelessData(byteSize, m_TexData);
  } else {
    FreeTextureData();
    DestroyDeviceTextures();
    const int64_t tail = GetBytesFromTextureFormat(m_TextureFormat);
    m_TexData = byteSize > 0 ? AllocateTextureBuffer(byteSize + tail) : nullptr;
    transfer.TransferTypelessData(byteSize, m_TexData);
    m_TexDataSize = m_TexData != nullptr ? byteSize : 0;
    if (!HasValidData()) FreeTextureData();
    ApplyPowerOfTwoRule();
    if (IsValidTextureFormat(m_TextureFormat) && m_Width >= 0 && m_Height >= 0) UpdateDeviceSize();
  }
}

// Stored sizes come from files: the pixels are used only when the sizes are sane and the bytes present
// hold every level of every image the sizes describe.
bool Texture2D::HasValidData() const {
  if (m_TexData == nullptr || !IsValidTextureFormat(m_TextureFormat) || m_Width <= 0 || m_Height <= 0 ||
      m_Width > kMaxTextureSide || m_Height > kMaxTextureSide || m_ImageCount <= 0)
    return false;
  const int64_t levelsSize = CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat, CountMipLevels());
  return m_CompleteImageSize >= levelsSize && int64_t{m_CompleteImageSize} * m_ImageCount <= m_TexDataSize;
}

ORVEX_IMPLEMENT_TRANSFER(Texture2D)

bool Texture2D::CheckPixelAccess(const char* operation, int imageIndex) const {
  if (m_TexData == nullptr) {
    ReportError(m_IsReadable
                    ? FormatString("Texture '%s' has no data", GetName())
                    : FormatString("Texture '%s' is not readable, the texture memory can not be accessed "
                                   "from scripts. You can make the texture readable in the Texture Import "
                                   "Settings.",
                                   GetName()),
                *this);
    return false;
  }
  if (imageIndex < 0 || imageIndex >= m_ImageCount) {
    ReportError(
        FormatString("%s called on an undefined image (valid values are 0 - %d", operation, m_ImageCount - 1),
        *this);
    return false;
  }
  return true;
}

bool Texture2D::IsWrapClamped() const {
  return m_TextureSettings.m_WrapMode != 0;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color) {
  if (!CheckPixelAccess("SetPixel", imageIndex)) return;
  ImageReference image;
  if (!GetImageReference(&image, imageIndex, 0)) {
    ReportError(IsCompressedTextureFormat(m_TextureFormat)
                    ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"
                    : "Unable to retrieve image reference",
                *this);
    return;
  }
  SetImagePixel(image, x, y, IsWrapClamped(), color);
}

ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const {
  if (!CheckPixelAccess("GetPixel", imageIndex)) return {1, 1, 1, 1};
  const ColorRGBA32 color =
      GetImagePixel(LevelData(imageIndex, 0), m_Width, m_Height, m_TextureFormat, IsWrapClamped(), x, y);
  return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const {
  if (!CheckPixelAccess("GetPixelBilinear", imageIndex)) return {1, 1, 1, 1};
  return GetImagePixelBilinear(LevelData(imageIndex, 0), m_Width, m_Height, m_TextureFormat, IsWrapClamped(),
                               u, v);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors,
                          int mipLevel, int imageIndex) {
  if (!CheckPixelAccess("SetPixels", imageIndex) || width == 0 || height == 0) return;
  if (mipLevel < 0 || mipLevel >= CountMipMaps()) {
    ReportError("Invalid mip level", *this);
    return;
  }
  SetImagePixelBlock(const_cast<uint8_t*>(LevelData(imageIndex, mipLevel)), LevelWidth(mipLevel),
                     LevelHeight(mipLevel), m_TextureFormat, x, y, width, height, colorCount, colors);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* out,
                          int imageIndex) const {
  if (!CheckPixelAccess("GetPixels", imageIndex)) return false;
  if (width == 0 || height == 0) return true;
  if (mipLevel < 0 || mipLevel >= CountMipMaps()) {
    ReportError("Invalid mip level", *this);
    return false;
  }
  return GetImagePixelBlock(LevelData(imageIndex, mipLevel), LevelWidth(mipLevel), LevelHeight(mipLevel),
                            m_TextureFormat, x, y, width, height, out);
}

namespace {

bool CanReadPixelsInto(int format) {
  if (format == kTexFormatRGB24 || format == kTexFormatARGB32) return true;
  const RendererKind renderer = GetGfxDevice().GetRenderer();
  return format == kTexFormatAlpha8 &&
         (renderer == kRendererGLES20 || renderer == kRendererGLES30 || renderer == kRendererMetal);
}

// A source span starting before 0 loses its part outside; the rest must fit the destination.
int ClipReadSpan(int start, int length, int destination, int size) {
  if (start < 0) length += start;
  return std::min(length, size - destination);
}

}  // namespace

void Texture2D::ReadPixels(int imageIndex, int left, int bottom, int width, int height, int destX, int destY,
                           bool flip, bool recalculateMipMaps) {
  if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height) {
    ReportError("Trying to read pixels out of bounds", *this);
    return;
  }
  if (width < 0 || height < 0) {
    ReportError("Negative read pixels rectangle width|height", *this);
    return;
  }
  GfxDevice& device = GetGfxDevice();
  if (!device.IsInsideFrame() && RenderTexture::GetActive() == nullptr)
    ReportError(
        "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
        *this);
  if (imageIndex < 0 || imageIndex >= m_ImageCount) {
    ReportError(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                             m_ImageCount - 1),
                *this);
    return;
  }
  if (!CanReadPixelsInto(m_TextureFormat)) {
    ReportError("Unsupported image format - the texture needs to be ARGB32 or RGB24", *this);
    return;
  }
  ImageReference image;
  if (!GetImageReference(&image, imageIndex, 0)) {
    ReportError("Unable to retrieve image reference", *this);
    return;
  }
  if (RenderTexture::GetActive() == nullptr) {
    // Script coordinates are the window's; the back buffer may hold more than the window.
    const WindowRect& window = GetRenderManager().GetWindowRect();
    left += static_cast<int>(window.x);
    bottom += static_cast<int>(window.y);
  }
  width = ClipReadSpan(left, width, destX, m_Width);
  height = ClipReadSpan(bottom, height, destY, m_Height);
  if (width > 0 && height > 0) {
    device.ReadbackImage(image, std::max(0, left), std::max(0, bottom), width, height, destX, destY);
    if (flip) image.ClipImage(destX, destY, width, height).FlipImageY();
  }
  if (recalculateMipMaps && m_MipMap) RebuildMipMap();
}
