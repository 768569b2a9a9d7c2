#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/IntrusiveList.h"

// A texture the device renders into. Until something binds it or asks for its surfaces it is only a record
// of settings (size, samples, colour and depth formats, dimension, mip and sRGB flags); creation makes the
// device's colour surface, a single-sample resolve surface for anti-aliased targets, and a depth surface.
// Once created the settings are frozen: the setters refuse and report. Main thread (it owns the device).
class RenderTexture : public Texture {
  ORVEX_CLASS(RenderTexture, Texture)
  ORVEX_DECLARE_TRANSFER

 public:
  // Colour format codes the code below treats specially.
  enum Format {
    kFormatARGB32 = 0,
    kFormatDepth = 1,
    kFormatARGBHalf = 2,
    kFormatShadowMap = 3,
    kFormatDefault = 7,
    kFormatDefaultHDR = 9,
    kFormatRHalf = 15,
    kFormatRGHalf = 13,
    kFormatCount = 21
  };
  enum DepthFormat { kDepthNone = 0, kDepth16 = 1, kDepth24 = 2, kDepthFormatCount = 3 };
  // SetActive flags: 1 keep the viewport, 2 the new target's contents need not be kept (and the old
  // targets are resolved even when bound again); bits 2-3 go to the device.
  enum ActiveFlags { kKeepViewport = 1, kDontRestoreContents = 2 };

  RenderTexture(MemLabel label, ObjectCreationMode mode);
  ~RenderTexture() override;

  void AwakeFromLoad(int awakeMode) override;
  int GetRuntimeMemorySize() const override;

  TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_Dimension); }
  int GetDataWidth() const override { return m_Width; }
  int GetDataHeight() const override { return m_Height; }
  bool HasMipMap() const override { return m_MipMap; }
  void ApplySettings() override;

  // Each refuses, reporting and keeping the old value, once the texture is created.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetDepthFormat(int depthFormat);
  void SetFormat(int format);
  void SetDimension(int dimension);
  void SetAntiAliasing(int samples);
  void SetMipMap(bool mipMap);
  void SetGenerateMips(bool generate);
  void SetSRGBReadWrite(bool sRGB);
  void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
  void SetDepthSurfaceFlag(bool flag) { m_DepthSurfaceFlag = flag; }

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetAntiAliasing() const { return m_AntiAliasing; }
  int GetColorFormat() const { return m_ColorFormat; }
  int GetDepthFormat() const { return m_DepthFormat; }
  int GetVolumeDepth() const { return m_VolumeDepth; }
  bool GetMipMap() const { return m_MipMap; }
  bool GetGenerateMips() const { return m_GenerateMips; }
  bool GetSRGBReadWrite() const { return m_SRGB; }
  bool GetDepthSurfaceFlag() const { return m_DepthSurfaceFlag; }
  GfxTextureId GetSecondaryTextureID() const { return m_SecondaryTexID; }
  bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }
  RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
  RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
  RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
  bool HasSurfaces() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }

  // Makes the surfaces; false, reported, leaves none.
  bool Create();
  // Destroys the surfaces; the active texture is unbound first (reported) without binding another target.
  void Release();
  void DestroySurfaces();
  void ResolveAntiAliasedSurface();
  void DiscardContents();
  // Copies a rectangle of the current target into the texture (clipped to it), creating it first.
  void GrabPixels(int x, int y, int width, int height);
  // Where rendering into a texture flips, makes the vertical texel size positive or negative.
  void CorrectVerticalTexelSize(bool positive);
  void UpdateTexelSize();

  // The texture if it is (or can now be) created; null when render textures are off or creation fails.
  static RenderTexture* IsCreated(RenderTexture* texture);
  static bool IsEnabled();
  // Binds the texture (null: the back buffer) as the only colour target. Answers whether the target changed.
  static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
  static bool SetActiveTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                               RenderTexture** textures, int mipLevel, int cubeFace, uint32_t flags);
  static RenderTexture* GetActive();

  static bool IsDepthFormat(int format) { return format == kFormatDepth || format == kFormatShadowMap; }

 private:
  // Refuses (reporting `message`) when the texture is created.
  bool RefuseWhenCreated(const char* message) const;
  // Settles width and height the device accepts; false (reported) when none.
  bool FitSizeToDevice();
  bool CheckDeviceSupport() const;
  bool SurfacesGetMipLevels(int samples) const;

  int m_Width = 256;
  int m_Height = 256;
  int m_AntiAliasing = 1;
  int m_VolumeDepth = 1;
  int m_ColorFormat = kFormatARGB32;
  int m_DepthFormat = kDepth24;
  int m_Dimension = static_cast<int>(TextureDimension::Dim2D);
  bool m_MipMap = false;
  bool m_GenerateMips = true;
  bool m_SRGB = false;
  bool m_DepthSurfaceFlag = false;
  GfxTextureId m_SecondaryTexID = 0;
  RenderSurfaceHandle m_ColorHandle = nullptr;
  RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
  RenderSurfaceHandle m_DepthHandle = nullptr;
  int m_SurfaceMemorySize = 0;
  ListNode<RenderTexture> m_ListNode{this};
  bool m_SecondaryTexIDUsed = false;
};

// Bytes of a render texture's surfaces: colour (0 for a native depth format; six faces for a cube map,
// the slices of a volume; a third more with mip levels) plus the depth buffer.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the render texture's settings, in their order
int64_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int format, int depthFormat,
                                    int dimension, bool mipMap);

// Unbinds any render texture and destroys every render texture's surfaces (before the device rebuilds its
// resources); the textures make them again on next use.
void ReleaseAllRenderTexturesNow();

// Assigns the texture to a property of the global shader properties, with identity placement.
void SetGlobalShaderTexture(int nameId, Texture* texture);
