#include "Runtime/Graphics/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

namespace {

constexpr int kBytesPerPixelByFormat[RenderTexture::kFormatCount] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                                                     16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
constexpr int kBytesPerPixelByDepthFormat[RenderTexture::kDepthFormatCount] = {0, 2, 4};
constexpr int kMaxSamples = 8;
constexpr int kMinReducedSide = 4;

// Colour-surface flags of the device.
constexpr uint32_t kSurfaceMipMaps = 0x02;
constexpr uint32_t kSurfaceSRGB = 0x04;
constexpr uint32_t kSurfaceNoStorage = 0x40;
constexpr uint32_t kSurfaceGenerateMips = 0x80;
// Depth-surface flags.
constexpr uint32_t kDepthShadowMap = 0x08;
constexpr uint32_t kDepthSurfaceOption = 0x20;

// Every render texture that was awoken, most recent first; the textures unlink themselves when destroyed.
IntrusiveList<RenderTexture>& RenderTextureList() {
  static IntrusiveList<RenderTexture> list;
  return list;
}

// Formats outside the table have no size: they index nothing (a stored file may hold any number).
int ColorBytesPerPixel(int format) {
  return format >= 0 && format < RenderTexture::kFormatCount ? kBytesPerPixelByFormat[format] : 0;
}

int DepthBytesPerPixel(int depthFormat) {
  return depthFormat >= 0 && depthFormat < RenderTexture::kDepthFormatCount
             ? kBytesPerPixelByDepthFormat[depthFormat]
             : 0;
}

bool IsFormatSupported(int format) {
  return format >= 0 && format < RenderTexture::kFormatCount &&
         GetDeviceCaps().supportsRenderTextureFormat[format];
}

// A depth format the device samples natively: its colour surface has no storage, the depth surface is the
// texture.
bool IsNativeDepthFormat(int format) {
  const DeviceCaps& caps = GetDeviceCaps();
  return (format == RenderTexture::kFormatDepth && caps.hasNativeDepthTexture) ||
         (format == RenderTexture::kFormatShadowMap && caps.hasShadowSamplers);
}

bool IsTextureTarget(RenderSurfaceHandle surface) {
  return surface != nullptr && !surface->backBuffer;
}

int RoundToInt(float value) {
  return static_cast<int>(std::lround(value));
}

}  // namespace

RenderTexture::RenderTexture(MemLabel label, ObjectCreationMode mode) : Texture(label, mode) {
  m_TextureSettings.m_WrapMode = 1;
  m_SecondaryTexID = GetGfxDevice().CreateTextureID();
}

RenderTexture::~RenderTexture() {
  Release();
  m_ListNode.RemoveFromList();
  GetTextureObjectMap().erase(m_SecondaryTexID);
  GetGfxDevice().FreeTextureID(m_SecondaryTexID);
}

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Width);
  TRANSFER(m_Height);
  TRANSFER(m_AntiAliasing);
  // The depth format is stored before the colour format.
  TRANSFER(m_DepthFormat);
  TRANSFER(m_ColorFormat);
  TRANSFER(m_MipMap);
  TRANSFER(m_GenerateMips);
  TRANSFER(m_SRGB);
  transfer.Align();
  TRANSFER(m_TextureSettings);
}

ORVEX_IMPLEMENT_TRANSFER(RenderTexture)

void RenderTexture::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  m_Width = std::max(1, m_Width);
  m_Height = std::max(1, m_Height);
  m_VolumeDepth = std::max(1, m_VolumeDepth);
  m_AntiAliasing = std::clamp(m_AntiAliasing, 1, kMaxSamples);
  if (IsDepthFormat(m_ColorFormat)) m_MipMap = false;
  if (GetDimension() == TextureDimension::DimCube) m_Height = m_Width;
  const bool powerOfTwo = Texture::IsPowerOfTwo(m_Width) && Texture::IsPowerOfTwo(m_Height);
  if ((!powerOfTwo && m_TextureSettings.m_WrapMode == 0) || IsDepthFormat(m_ColorFormat))
    m_TextureSettings.m_WrapMode = 1;
  const bool pointFiltered = m_ColorFormat == kFormatDepth || m_ColorFormat == kFormatARGBHalf ||
                             m_ColorFormat == kFormatShadowMap || m_ColorFormat == kFormatRGHalf ||
                             m_ColorFormat == kFormatRHalf;
  if (pointFiltered && !GetDeviceCaps().filtersAllRenderTextureFormats) m_TextureSettings.m_FilterMode = 0;
  RenderTextureList().PushFront(m_ListNode);
  UpdateTexelSize();
}

int RenderTexture::GetRuntimeMemorySize() const {
  const int64_t bytes = EstimateRenderTextureMemory(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                    m_DepthFormat, m_Dimension, m_MipMap) *
                        m_AntiAliasing;
  return static_cast<int>(std::min<int64_t>(bytes, INT32_MAX));
}

void RenderTexture::ApplySettings() {
  if (IsDepthFormat(m_ColorFormat) || m_SecondaryTexIDUsed) m_TextureSettings.m_Aniso = 0;
  const int colorSpace = GetDeviceColorSpace();
  m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace);
  if (m_SecondaryTexIDUsed)
    m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
  NotifyMipBiasChanged();
}

bool RenderTexture::RefuseWhenCreated(const char* message) const {
  if (!HasSurfaces()) return false;
  ErrorString(message);
  return true;
}

void RenderTexture::SetWidth(int width) {
  if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!")) return;
  m_Width = width;
  UpdateTexelSize();
}

void RenderTexture::SetHeight(int height) {
  if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!")) return;
  m_Height = height;
  UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int depthFormat) {
  if (RefuseWhenCreated("Setting depth of render texture that is loaded not supported!")) return;
  m_DepthFormat = depthFormat;
}

void RenderTexture::SetFormat(int format) {
  if (RefuseWhenCreated("Changing format of render texture that is loaded not supported!")) return;
  if (format == kFormatDefault) format = GetGfxDevice().GetDefaultRTFormat();
  m_ColorFormat = format;
  if (IsDepthFormat(format)) m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension) {
  if (dimension == m_Dimension) return;
  if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!")) return;
  m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples) {
  if (samples == m_AntiAliasing) return;
  if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
    ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
    return;
  }
  if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!")) return;
  m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap) {
  const DeviceCaps& caps = GetDeviceCaps();
  const TextureDimension dimension = GetDimension();
  const bool effective = mipMap && caps.supportsMipMappedRenderTextures &&
                         !(dimension == TextureDimension::DimCube && caps.noMipMappedCubeRenderTextures) &&
                         !(dimension == TextureDimension::Dim3D && caps.noMipMapped3DRenderTextures);
  if (effective == m_MipMap) return;
  if (RefuseWhenCreated("Setting mipmap mode of render texture that is loaded not supported!")) return;
  m_MipMap = effective;
}

void RenderTexture::SetGenerateMips(bool generate) {
  if (generate == m_GenerateMips) return;
  if (RefuseWhenCreated("Can't change mipmap generation of already created RenderTexture")) return;
  if (!generate && m_MipMap && m_DepthFormat != kDepthNone) {
    ORVEX_LOG_REPORT("Mipmapped RenderTextures with manual mip generation can't have depth buffer",
                     kModeWarning, GetInstanceID());
    return;
  }
  m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB) {
  if (RefuseWhenCreated("Changing srgb mode of render texture that is loaded not supported!")) return;
  m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != GetGfxDevice().GetDefaultHDRRTFormat();
}

void RenderTexture::UpdateTexelSize() {
  SetUVScale(1.0f, 1.0f);
  NotifyUVScaleChanged();
  if (m_Width != 0 && m_Height != 0)
    SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
}

void RenderTexture::CorrectVerticalTexelSize(bool positive) {
  if (GetGfxDevice().IsTextureOriginBottomLeft()) return;
  if ((m_TexelSizeY > 0.0f) != positive) m_TexelSizeY = -m_TexelSizeY;
}

bool RenderTexture::IsEnabled() {
  return GetDeviceCaps().hasRenderToTexture;
}

bool RenderTexture::FitSizeToDevice() {
  GfxDevice& device = GetGfxDevice();
  if (device.IsTextureSizeSupported(m_Width, m_Height, m_ColorFormat)) return true;
  if (!Texture::IsPowerOfTwo(m_Width) || !Texture::IsPowerOfTwo(m_Height)) {
    ErrorString("RenderTexture.Create failed: requested size is too large.");
    return false;
  }
  if (GetDeviceCaps().maxRenderTextureSize < kMinReducedSide) {
    ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small");
    return false;
  }
  // Halving powers of two reaches 4 x 4 at the latest, which every device with a maximum of 4 accepts.
  while (!device.IsTextureSizeSupported(m_Width, m_Height, m_ColorFormat)) {
    m_Width = std::max(kMinReducedSide, m_Width / 2);
    m_Height = std::max(kMinReducedSide, m_Height / 2);
  }
  return true;
}

bool RenderTexture::CheckDeviceSupport() const {
  const DeviceCaps& caps = GetDeviceCaps();
  const char* failure = nullptr;
  const bool powerOfTwo = Texture::IsPowerOfTwo(m_Width) && Texture::IsPowerOfTwo(m_Height);
  if (!IsFormatSupported(m_ColorFormat)) {
    failure = "RenderTexture.Create failed: format unsupported.";
  } else if (!powerOfTwo && caps.npotRT == 0) {
    failure = "RenderTexture.Create failed: non-power-of-two sizes not supported.";
  } else if (GetDimension() == TextureDimension::DimCube &&
             (!caps.supportsRenderToCubemap || IsDepthFormat(m_ColorFormat))) {
    failure = "RenderTexture.Create failed: cubemap not supported.";
  } else if (GetDimension() == TextureDimension::Dim3D &&
             (!caps.supports3DTextures || !caps.supportsRenderTo3DTexture)) {
    failure = "RenderTexture.Create failed: volume texture not supported.";
  }
  if (failure != nullptr) ErrorString(failure);
  return failure == nullptr;
}

bool RenderTexture::SurfacesGetMipLevels(int samples) const {
  const DeviceCaps& caps = GetDeviceCaps();
  const TextureDimension dimension = GetDimension();
  return m_MipMap && caps.supportsMipMappedRenderTextures &&
         !(dimension == TextureDimension::DimCube && caps.noMipMappedCubeRenderTextures) &&
         !(dimension == TextureDimension::Dim3D && caps.noMipMapped3DRenderTextures) &&
         Texture::IsPowerOfTwo(m_Width) && Texture::IsPowerOfTwo(m_Height) && samples == 1;
}

bool RenderTexture::Create() {
  if (!IsEnabled()) return false;
  DestroySurfaces();
  if (m_Width < 1 || m_Height < 1) {
    ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
    return false;
  }
  const bool powerOfTwo = Texture::IsPowerOfTwo(m_Width) && Texture::IsPowerOfTwo(m_Height);
  if (GetDimension() == TextureDimension::DimCube && (!powerOfTwo || m_Width != m_Height)) {
    ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height");
    return false;
  }
  if (!FitSizeToDevice() || !CheckDeviceSupport()) return false;

  const DeviceCaps& caps = GetDeviceCaps();
  const bool nativeDepth = IsNativeDepthFormat(m_ColorFormat);
  if (nativeDepth && m_DepthFormat == kDepthNone) {
    ORVEX_LOG_REPORT(
        "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a "
        "16 bit depth buffer.",
        kModeWarning, GetInstanceID());
    m_DepthFormat = kDepth16;
  }
  const bool twoDimensional = GetDimension() == TextureDimension::Dim2D;
  const int samples = twoDimensional && caps.hasRenderToTextureMSAA && m_AntiAliasing >= 1
                          ? std::min(m_AntiAliasing, kMaxSamples)
                          : 1;
  const bool separateResolve = samples > 1 && !caps.multisampleResolvesImplicitly;

  GfxTextureId colorTexture = 0;
  GfxTextureId resolveTexture = 0;
  GfxTextureId depthTexture = 0;
  m_SecondaryTexIDUsed = false;
  if (nativeDepth) {
    depthTexture = samples == 1 ? m_TexID : 0;
  } else {
    (separateResolve ? resolveTexture : colorTexture) = m_TexID;
    if (twoDimensional && m_DepthFormat != kDepthNone && samples == 1 &&
        caps.supportsDepthAsSecondaryTexture && !caps.noDepthAsSecondaryTexture) {
      depthTexture = m_SecondaryTexID;
      m_SecondaryTexIDUsed = true;
    }
  }

  uint32_t colorFlags = 0;
  if (SurfacesGetMipLevels(samples)) colorFlags |= kSurfaceMipMaps;
  if (m_GenerateMips) colorFlags |= kSurfaceGenerateMips;
  if (m_SRGB) colorFlags |= kSurfaceSRGB;
  if (nativeDepth) colorFlags |= kSurfaceNoStorage;

  GfxDevice& device = GetGfxDevice();
  m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth,
                                                  GetDimension(), m_ColorFormat, colorFlags);
  if (separateResolve)
    m_ResolvedColorHandle = device.CreateRenderColorSurface(
        resolveTexture, m_Width, m_Height, 1, m_VolumeDepth, GetDimension(), m_ColorFormat, colorFlags);

  uint32_t depthFlags = 0;
  if (m_ColorFormat == kFormatShadowMap) depthFlags |= kDepthShadowMap;
  if (m_DepthSurfaceFlag) depthFlags |= kDepthSurfaceOption;
  if (depthTexture == 0 && m_DepthFormat == kDepthNone) depthFlags |= kSurfaceNoStorage;
  m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_VolumeDepth,
                                                  m_DepthFormat, depthFlags);

  if (m_ColorHandle == nullptr || m_DepthHandle == nullptr) {
    ErrorString("RenderTexture.Create failed");
    DestroySurfaces();
    return false;
  }
  m_SurfaceMemorySize = GetRuntimeMemorySize();
  device.AddRenderTextureBytes(m_SurfaceMemorySize);
  SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
  ApplySettings();
  UpdateTexelSize();
  return true;
}

void RenderTexture::Release() {
  GfxDevice& device = GetGfxDevice();
  if (device.GetActiveRenderTexture(0) == this) {
    ErrorString("Releasing render texture that is set to be RenderTexture.active!");
    device.SetActiveRenderTextures(1, nullptr);
  }
  DestroySurfaces();
}

void RenderTexture::DestroySurfaces() {
  if (!HasSurfaces()) return;
  GfxDevice& device = GetGfxDevice();
  device.AddRenderTextureBytes(-m_SurfaceMemorySize);
  m_SurfaceMemorySize = 0;
  for (RenderSurfaceHandle* surface : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle}) {
    if (*surface != nullptr) device.DestroyRenderSurface(*surface);
    *surface = nullptr;
  }
}

void RenderTexture::ResolveAntiAliasedSurface() {
  if (m_ResolvedColorHandle != nullptr)
    GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::DiscardContents() {
  if (!HasSurfaces()) return;
  GfxDevice& device = GetGfxDevice();
  for (RenderSurfaceHandle* surface : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle})
    if (*surface != nullptr) device.DiscardContents(*surface);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height) {
  if (!HasSurfaces()) Create();
  RenderSurfaceHandle surface = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
  if (surface == nullptr) return;
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  width = std::min(width, m_Width);
  height = std::min(height, m_Height);
  GfxDevice& device = GetGfxDevice();
  device.GrabIntoRenderTexture(surface, x, y, width, height);
  device.CountGrab();
}

RenderTexture* RenderTexture::IsCreated(RenderTexture* texture) {
  if (!IsEnabled() || texture == nullptr) return nullptr;
  if (texture->m_ColorHandle != nullptr) return texture;
  if (!texture->HasSurfaces()) texture->Create();
  return texture->HasSurfaces() ? texture : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags) {
  RenderTexture* target = IsCreated(texture);
  GfxDevice& device = GetGfxDevice();
  RenderSurfaceHandle color = nullptr;
  RenderSurfaceHandle depth = nullptr;
  if (target != nullptr) {
    color = target->m_ColorHandle;
    depth = target->m_DepthHandle;
    if (!target->HasMipMap()) mipLevel = 0;
  } else {
    color = device.GetBackBufferColorSurface();
    depth = device.GetBackBufferDepthSurface();
    mipLevel = 0;
  }
  return SetActiveTargets(1, &color, depth, &target, mipLevel, cubeFace, flags);
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the settings in their usual order
bool RenderTexture::SetActiveTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     RenderTexture** textures, int mipLevel, int cubeFace, uint32_t flags) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  GfxDevice& device = GetGfxDevice();
  count = std::clamp(count, 1, GfxDevice::kMaxActiveRenderTextures);
  if (!IsEnabled()) {
    std::fill(colors, colors + count, nullptr);
    colors[0] = device.GetBackBufferColorSurface();
    depth = device.GetBackBufferDepthSurface();
  }
  const bool toTexture = IsTextureTarget(colors[0]);
  const int width = toTexture ? colors[0]->width : 1;
  const int height = toTexture ? colors[0]->height : 1;
  mipLevel = std::clamp(mipLevel, 0, CalculateMipMapCount(width, height, 1) - 1);

  RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
  RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
  const bool keepBoundContents = (flags & kDontRestoreContents) == 0;
  for (int i = 0; i < device.GetActiveRenderTextureCount(); ++i) {
    RenderSurfaceHandle bound = device.GetActiveRenderColorSurface(i);
    if (keepBoundContents && std::find(colors, colors + count, bound) != colors + count) continue;
    RenderTexture* previous = device.GetActiveRenderTexture(i);
    if (previous != nullptr && previous->m_AntiAliasing >= 2) previous->ResolveAntiAliasedSurface();
  }

  const int deviceFlags =
      static_cast<int>(((flags >> 2) & 3) | ((flags & kDontRestoreContents) != 0 ? 8 : 0));
  device.SetRenderTarget(count, colors, depth, mipLevel, cubeFace, deviceFlags);
  if (colors[0] == previousColor && depth == previousDepth && IsTextureTarget(colors[0])) return false;

  RenderTexture* recorded[GfxDevice::kMaxActiveRenderTextures] = {};
  if (textures != nullptr) std::copy(textures, textures + count, recorded);
  device.SetActiveRenderTextures(count, recorded);

  if ((flags & kKeepViewport) == 0) {
    if (toTexture) {
      device.SetViewport(0, 0, std::max(1, width >> mipLevel), std::max(1, height >> mipLevel));
    } else {
      // OpenGL's window coordinates already start at the bottom left, like the render manager's rectangle.
      const WindowRect& window = GetRenderManager().GetWindowRect();
      device.SetViewport(RoundToInt(window.x), RoundToInt(window.y), RoundToInt(window.width),
                         RoundToInt(window.height));
    }
  }
  device.SetInvertProjectionMatrix(toTexture && !device.IsTextureOriginBottomLeft());
  return true;
}

RenderTexture* RenderTexture::GetActive() {
  return GetGfxDevice().GetActiveRenderTexture(0);
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the settings in their usual order
int64_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int format, int depthFormat,
                                    int dimension, bool mipMap) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  const int64_t pixels = static_cast<int64_t>(width) * height;
  int64_t colorBytes = IsNativeDepthFormat(format) ? 0 : ColorBytesPerPixel(format) * pixels;
  if (dimension == static_cast<int>(TextureDimension::DimCube)) colorBytes *= 6;
  if (dimension == static_cast<int>(TextureDimension::Dim3D)) colorBytes *= volumeDepth;
  if (GetDeviceCaps().supportsMipMappedRenderTextures && mipMap) colorBytes += colorBytes / 3;
  return colorBytes + pixels * DepthBytesPerPixel(depthFormat);
}

void ReleaseAllRenderTexturesNow() {
  RenderTexture::SetActive(nullptr, 0, -1, 0);
  RenderTextureList().ForEach([](RenderTexture& texture) { texture.Release(); });
}

void SetGlobalShaderTexture(int nameId, Texture* texture) {
  ShaderKit::BoundTexture bound;
  if (texture != nullptr) texture->DescribeForShaders(bound);
  ShaderKit::TexEnv& slot =
      ShaderKit::GetGlobalPropertySheet().SetTexture(nameId, texture != nullptr ? &bound : nullptr);
  Matrix4x4f identity;
  identity.SetIdentity();
  slot.SetMatrix(identity);
  constexpr float kIdentityPlacement[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  slot.SetScaleOffset(kIdentityPlacement);
}
