// Textures of the Metal device: records under the engine's texture IDs, sampler states by settings, binding
// per stage and slot, and uploads with level skipping, size limits and format conversion.
#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"

namespace {

constexpr int kVertexStage = 1, kFragmentStage = 2;

struct FormatChoice {
  mtl::PixelFormat pixelFormat;
  int uploadFormat;
};

// Texture format → pixel format, and the format the data must be converted to first.
FormatChoice TextureFormatToMetal(int format, bool sRGB) {
  using P = mtl::PixelFormat;
  const auto pick = [sRGB](P linear, P srgb) { return sRGB ? srgb : linear; };
  switch (format) {
    case 1:
      return {P::A8Unorm, format};
    case 2:
      return {P::ABGR4Unorm, 13};
    case 13:
      return {P::ABGR4Unorm, format};
    case 3:
    case 5:
    case 8:
      return {pick(P::RGBA8Unorm, P::RGBA8Unorm_sRGB), 4};
    case 4:
      return {pick(P::RGBA8Unorm, P::RGBA8Unorm_sRGB), format};
    case 6:
      return {P::RGBA32Float, format};
    case 7:
      return {P::B5G6R5Unorm, format};
    case 9:
      return {P::R16Unorm, format};
    case 14:
      return {pick(P::BGRA8Unorm, P::BGRA8Unorm_sRGB), format};
    case 17:
      return {P::RGBA16Float, format};
    case 30:
      return {pick(P::PVRTC_RGB_2BPP, P::PVRTC_RGB_2BPP_sRGB), format};
    case 31:
      return {pick(P::PVRTC_RGBA_2BPP, P::PVRTC_RGBA_2BPP_sRGB), format};
    case 32:
      return {pick(P::PVRTC_RGB_4BPP, P::PVRTC_RGB_4BPP_sRGB), format};
    case 33:
      return {pick(P::PVRTC_RGBA_4BPP, P::PVRTC_RGBA_4BPP_sRGB), format};
    case 41:
      return {P::EAC_R11Unorm, format};
    case 42:
      return {P::EAC_R11Snorm, format};
    case 43:
      return {P::EAC_RG11Unorm, format};
    case 44:
      return {P::EAC_RG11Snorm, format};
    case 45:
      return {pick(P::ETC2_RGB8, P::ETC2_RGB8_sRGB), format};
    case 46:
      return {pick(P::ETC2_RGB8A1, P::ETC2_RGB8A1_sRGB), format};
    case 47:
      return {pick(P::EAC_RGBA8, P::EAC_RGBA8_sRGB), format};
    default:
      return {P::Invalid, format};
  }
}

bool IsPvrtc(int format) {
  return format >= 30 && format <= 33;
}

bool IsBlockCompressed(int format) {
  return format >= 41 && format <= 47;
}

// Bytes per row as the kit wants them: one row of 4 × 4 blocks for block formats, 0 for PVRTC.
size_t RowBytesOf(int format, int width, int height, int imageBytes) {
  if (IsPvrtc(format)) return 0;
  if (IsBlockCompressed(format)) return static_cast<size_t>(imageBytes / std::max(1, (height + 3) / 4));
  return static_cast<size_t>(GetRowBytesFromWidthAndFormat(width, format));
}

int Halve(int side) {
  return std::max(side / 2, 1);
}

}  // namespace

void GfxDeviceMetal::SetTextureForID(GfxTextureId texture, std::shared_ptr<mtl::Texture> native,
                                     bool fromSurface) {
  TextureRecord& record = m_Textures[texture];
  const bool isNew = record.texture == nullptr;
  record.texture = std::move(native);
  constexpr SamplerKey kSurfaceFlag = 2u << 24;
  if (isNew) record.sampler = fromSurface ? kSurfaceFlag : 0;
}

void GfxDeviceMetal::BlankTexture(GfxTextureId texture) {
  if (m_BlankTexture == nullptr) {
    mtl::TextureDescriptor descriptor;
    descriptor.pixelFormat = mtl::PixelFormat::BGRA8Unorm;
    descriptor.width = descriptor.height = 4;
    m_BlankTexture = m_Device->NewTexture(descriptor);
  }
  SetTextureForID(texture, m_BlankTexture, false);
  constexpr int kClamp = 1, kNoAnisotropy = 1;
  SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Bilinear, kClamp, kNoAnisotropy, false,
                   0);
}

mtl::Texture* GfxDeviceMetal::FindTexture(GfxTextureId texture) const {
  const auto found = m_Textures.find(texture);
  return found != m_Textures.end() ? found->second.texture.get() : nullptr;
}

void GfxDeviceMetal::SetTextureParams(GfxTextureId texture, TextureDimension, FilterModeKind filter,
                                      int wrapMode, int anisoLevel, bool hasMipMap, int) {
  const auto found = m_Textures.find(texture);
  if (found == m_Textures.end()) return;
  found->second.sampler = static_cast<SamplerKey>(filter) | static_cast<SamplerKey>(wrapMode & 0xFF) << 8 |
                          static_cast<SamplerKey>(std::clamp(anisoLevel, 0, 255)) << 16 |
                          (hasMipMap ? 1u : 0u) << 24;
}

std::shared_ptr<mtl::SamplerState> GfxDeviceMetal::GetSamplerState(SamplerKey key) {
  const auto found = m_Samplers.find(key);
  if (found != m_Samplers.end()) return found->second;
  const int filter = static_cast<int>(key & 0xFF), wrap = static_cast<int>(key >> 8 & 0xFF);
  const int aniso = static_cast<int>(key >> 16 & 0xFF);
  mtl::SamplerDescriptor descriptor;
  descriptor.minFilter = descriptor.magFilter =
      filter == 0 ? mtl::SamplerMinMagFilter::Nearest : mtl::SamplerMinMagFilter::Linear;
  descriptor.mipFilter = filter == 2 ? mtl::SamplerMipFilter::Linear : mtl::SamplerMipFilter::Nearest;
  if (aniso != 0) descriptor.maxAnisotropy = std::min(aniso, 16);
  descriptor.rAddressMode = descriptor.sAddressMode = descriptor.tAddressMode =
      wrap == 0 ? mtl::SamplerAddressMode::Repeat : mtl::SamplerAddressMode::ClampToEdge;
  descriptor.label = FormatString("Sampler_flt%i_wrap%i", filter, wrap);
  std::shared_ptr<mtl::SamplerState> sampler = m_Device->NewSamplerState(descriptor);
  m_Samplers.emplace(key, sampler);
  return sampler;
}

void GfxDeviceMetal::SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture,
                                TextureDimension, float) {
  if (shaderType < 0 || shaderType >= kShaderStages || unit < 0 || unit >= kTextureSlots) return;
  int64_t& bound = m_BoundTextures[static_cast<size_t>(shaderType)][static_cast<size_t>(unit)];
  if (bound == static_cast<int64_t>(texture)) return;
  const auto found = m_Textures.find(texture);
  if (found == m_Textures.end()) return;  // nothing to bind; the cache keeps what the encoder has
  // Bindings live on the encoder: a texture bound before the pass opens must reach that pass.
  EnsureRenderPass();
  if (m_Encoder == nullptr) return;
  const std::shared_ptr<mtl::SamplerState> sampler = GetSamplerState(found->second.sampler);
  if (shaderType == kFragmentStage) {
    m_Encoder->SetFragmentTexture(found->second.texture, unit);
    m_Encoder->SetFragmentSamplerState(sampler, samplerUnit);
  } else if (shaderType == kVertexStage) {
    m_Encoder->SetVertexTexture(found->second.texture, unit);
    m_Encoder->SetVertexSamplerState(sampler, samplerUnit);
  }
  bound = texture;
}

void GfxDeviceMetal::SetTextureName(GfxTextureId texture, const char* name) {
  if (mtl::Texture* native = FindTexture(texture); native != nullptr && name != nullptr) native->label = name;
}

void GfxDeviceMetal::DeleteTexture(GfxTextureId texture) {
  const auto found = m_Textures.find(texture);
  if (found == m_Textures.end()) return;
  if (found->second.countsMemory) UnregisterAllocation(GfxAllocationKey(texture));
  m_Textures.erase(found);
}

void GfxDeviceMetal::RegisterNativeTextureInfo(GfxTextureId texture, GfxNativeHandle native) {
  auto* given = reinterpret_cast<mtl::Texture*>(native);  // NOLINT(performance-no-int-to-ptr)
  if (given == nullptr) {
    UnregisterNativeTexture(texture);
    return;
  }
  SetTextureForID(texture, given->shared_from_this(), false);
}

void GfxDeviceMetal::UnregisterNativeTexture(GfxTextureId texture) {
  DeleteTexture(texture);
}

void GfxDeviceMetal::UploadTexture2D(GfxTextureId texture, TextureDimension, const uint8_t* data,
                                     int dataSize, int width, int height, int format, int mipCount, uint32_t,
                                     int skipMipLevels, int, int colorSpace) {
  if (data == nullptr || mipCount < 1) return;
  int64_t bytesLeft = std::max(dataSize, 0);
  int skipped = 0;
  const auto skipLevel = [&] {
    const int bytes = CalculateImageSize(width, height, format);
    data += std::min<int64_t>(bytes, bytesLeft);
    bytesLeft -= std::min<int64_t>(bytes, bytesLeft);
    width = Halve(width);
    height = Halve(height);
    ++skipped;
  };
  // Levels are skipped only while what stays is at least 8 × 8.
  int skip = std::min(skipMipLevels, mipCount - 1);
  while (skip >= 1 && !((width >> skip) >= 8 && (height >> skip) >= 8))
    --skip;
  while (skipped < skip)
    skipLevel();
  const int maxSize = GetDeviceCaps().maxTextureSize;
  while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
    skipLevel();
  if (width > maxSize || height > maxSize) {
    // Too big even at its smallest level: one opaque white texel stands in.
    static constexpr uint8_t kFallbackTexel[4] = {255, 255, 255, 255};
    constexpr int kARGB32 = 5;
    UploadLevels(texture, kFallbackTexel, sizeof(kFallbackTexel), 1, 1, kARGB32, 1, false);
    return;
  }
  UploadLevels(texture, data, bytesLeft, width, height, format, mipCount - skipped, colorSpace == 1);
}

void GfxDeviceMetal::UploadLevels(GfxTextureId texture, const uint8_t* data, int64_t bytesLeft, int width,
                                  int height, int format, int levels, bool sRGB) {
  UploadShape shape;
  shape.width = width;
  shape.height = height;
  shape.levels = levels;
  UploadLevelsOf(texture, shape, data, bytesLeft, format, sRGB);
}

mtl::Texture* GfxDeviceMetal::FindOrCreateTexture(GfxTextureId texture, const UploadShape& shape, int format,
                                                  mtl::PixelFormat pixelFormat) {
  if (mtl::Texture* existing = FindTexture(texture); existing != nullptr) return existing;
  mtl::TextureDescriptor descriptor;
  descriptor.pixelFormat = pixelFormat;
  descriptor.textureType = shape.type;
  descriptor.width = shape.width;
  descriptor.height = shape.height;
  descriptor.depth = shape.depth;
  descriptor.mipmapLevelCount = shape.levels;
  std::shared_ptr<mtl::Texture> created = m_Device->NewTexture(descriptor);
  if (created == nullptr) return nullptr;  // an unsupported format makes no texture
  SetTextureForID(texture, std::move(created), false);
  // The base level's bytes, for every face or depth slice; a third more for the smaller levels.
  const int faces = shape.type == mtl::TextureType::TypeCube ? 6 : 1;
  const double levels = shape.levels > 1 ? 1.33 : 1.0;
  const double bytes = static_cast<double>(CalculateImageSize(shape.width, shape.height, format)) * faces *
                       shape.depth * levels;
  RegisterAllocation(GfxAllocationKey(texture), static_cast<int>(std::min(bytes, double{INT32_MAX})), nullptr,
                     __FILE__, __LINE__);
  m_Textures[texture].countsMemory = true;
  return FindTexture(texture);
}

bool GfxDeviceMetal::UploadLevelsOf(GfxTextureId texture, const UploadShape& shape, const uint8_t* data,
                                    int64_t bytesLeft, int format, bool sRGB) {
  if (shape.width == 0 || shape.height == 0) return false;
  const FormatChoice choice = TextureFormatToMetal(format, sRGB);
  mtl::Texture* native = FindOrCreateTexture(texture, shape, format, choice.pixelFormat);
  if (native == nullptr) return false;
  int width = shape.width, height = shape.height, depth = shape.depth;
  for (int level = 0; level < shape.levels; ++level) {
    const int bytes = CalculateImageSize(width, height, format);
    // A volume level holds one image per depth index.
    if (int64_t{bytes} * depth > bytesLeft) {
      ErrorString("Texture data is smaller than its mip levels; upload stopped");
      return false;
    }
    for (int depthIndex = 0; depthIndex < depth; ++depthIndex) {
      const uint8_t* source = data;
      Image converted;
      if (choice.uploadFormat != format) {
        converted.SetStorage(width, height, choice.uploadFormat, true);
        converted.BlitImage(ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, format),
                                           format, const_cast<uint8_t*>(data)));
        source = converted.GetImageData();
      }
      const int uploadBytes = CalculateImageSize(width, height, choice.uploadFormat);
      native->ReplaceRegion(0, 0, width, height, level, shape.slice, depthIndex, source,
                            RowBytesOf(choice.uploadFormat, width, height, uploadBytes),
                            IsPvrtc(choice.uploadFormat) ? 0 : static_cast<size_t>(uploadBytes));
      data += bytes;
      bytesLeft -= bytes;
    }
    width = Halve(width);
    height = Halve(height);
    if (shape.type == mtl::TextureType::Type3D) depth = Halve(depth);
  }
  return true;
}

void GfxDeviceMetal::UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize,
                                       int faceDataSize, int size, int format, int mipCount, uint32_t,
                                       int colorSpace) {
  constexpr int kFaces = 6;
  if (data == nullptr || mipCount < 1 || faceDataSize < 0 || int64_t{faceDataSize} * kFaces > dataSize)
    return;
  // Levels smaller than a compression block (16 for these PVRTC formats) are not uploaded.
  const int smallest = format == 32 || format == 33 ? 16 : GetTextureFormatBlockSize(format);
  const int levelsOfSmallest = CalculateMipMapCount(smallest, smallest, 1);
  UploadShape shape;
  shape.type = mtl::TextureType::TypeCube;
  shape.width = shape.height = size;
  shape.levels = mipCount >= levelsOfSmallest ? mipCount - levelsOfSmallest + 1 : mipCount;
  for (int face = 0; face < kFaces; ++face) {
    shape.slice = face;
    if (!UploadLevelsOf(texture, shape, data + int64_t{face} * faceDataSize, faceDataSize, format,
                        colorSpace == 1))
      return;
  }
}

void GfxDeviceMetal::UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width,
                                     int height, int depth, int format, int mipCount, uint32_t) {
  if (data == nullptr || mipCount < 1 || depth < 1) return;
  UploadShape shape;
  shape.type = mtl::TextureType::Type3D;
  shape.width = width;
  shape.height = height;
  shape.depth = depth;
  shape.levels = mipCount;
  UploadLevelsOf(texture, shape, data, std::max(dataSize, 0), format, false);
}

void GfxDeviceMetal::UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize,
                                            int mipLevel, int x, int y, int width, int height, int format,
                                            int) {
  mtl::Texture* native = FindTexture(texture);
  if (native == nullptr || data == nullptr || width <= 0 || height <= 0) return;
  const int bytes = CalculateImageSize(width, height, format);
  if (bytes > dataSize) {
    ErrorString("Texture data is smaller than its mip levels; upload stopped");
    return;
  }
  // Written unconverted, as the caller gives it.
  native->ReplaceRegion(x, y, width, height, mipLevel, 0, 0, data, RowBytesOf(format, width, height, bytes),
                        static_cast<size_t>(bytes));
}
