#pragma once

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Objects/NamedObject.h"

class ImageReference;
namespace ShaderKit {
class TexEnv;
struct BoundTexture;
}  // namespace ShaderKit

// The base of every texture kind: the device texture ID, the sampler settings, the colour space and usage
// handed to the device at upload, the texel size and UV scale shaders read, and the shader texture slots
// that currently reference the texture. It also holds the engine-wide controls that act on all textures:
// the master texture limit, the anisotropic-filtering mode and the reload after the device was lost.
// Main thread, except construction (a loading thread may make textures; IDs come from an atomic counter).
class Texture : public NamedObject {
  ORVEX_CLASS(Texture, NamedObject)

 public:
  enum AnisotropicFilteringMode { kAnisoDisabled = 0, kAnisoPerTexture = 1, kAnisoForced = 2 };

  Texture(MemLabel label, ObjectCreationMode mode);
  ~Texture() override;

  bool MainThreadCleanup() override;
  void CheckConsistency() override;
  void Reset() override;

  // What each kind answers. The defaults describe a texture without data, so that the classes no library
  // has written yet can stand in below this one.
  virtual TextureDimension GetDimension() const { return TextureDimension::Dim2D; }
  // Converts one image of the texture into the caller's view; false when there is no data.
  virtual bool ExtractImage(ImageReference* /*image*/, int /*imageIndex*/) const { return false; }
  virtual GfxTextureId GetTextureID() const { return m_TexID; }
  virtual int GetDataWidth() const { return 0; }
  virtual int GetDataHeight() const { return 0; }
  virtual bool IsNPOTUsable() const { return false; }
  virtual int GetGLWidth() const { return GetDataWidth(); }
  virtual int GetGLHeight() const { return GetDataHeight(); }
  virtual bool HasMipMap() const { return false; }
  virtual int CountMipMaps() const { return 1; }
  // Hands the sampler settings to the device.
  virtual void ApplySettings();
  virtual void UnloadFromGfxDevice(bool /*forceUnloadAll*/) {}
  virtual void UploadToGfxDevice() {}

  // Each stores its value and applies the settings only when the value changed.
  void SetFilterMode(int mode);
  void SetAnisoLevel(int level);
  void SetMipMapBias(float bias);
  void SetWrapMode(int mode);
  void SetUsageMode(int mode);
  void SetStoredColorSpace(int colorSpace);
  void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }

  const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
  GLTextureSettings& GetSettings() { return m_TextureSettings; }
  int GetUsageMode() const { return m_LightmapFormat; }
  int GetStoredColorSpace() const { return m_ColorSpace; }
  float GetTexelSizeX() const { return m_TexelSizeX; }
  float GetTexelSizeY() const { return m_TexelSizeY; }
  float GetUVScaleX() const { return m_UVScaleX; }
  float GetUVScaleY() const { return m_UVScaleY; }

  // What a shader texture slot learns of the texture when it takes it.
  void DescribeForShaders(ShaderKit::BoundTexture& out);

  // Shader texture slots register when they take the texture and unregister when they drop it.
  void AddTexEnvUser(ShaderKit::TexEnv* texEnv);
  // Moves the last user into the freed place (the order of users is not kept).
  void RemoveTexEnvUser(ShaderKit::TexEnv* texEnv, int index);
  void NotifyMipBiasChanged();
  void NotifyUVScaleChanged();
  void ClearTexEnvUsers();
  size_t GetTexEnvUserCount() const { return m_TexEnvUsers.size(); }

  // How many of the largest mip levels uploads leave out; with reloadNow the live textures upload again.
  static void SetMasterTextureLimit(int limit, bool reloadNow);
  static int GetMasterTextureLimit();
  // 0 off, 1 per texture, 2 forced to at least 9; reapplies every texture's settings.
  static void SetAnisotropicFilteringMode(int mode, bool force);
  static int GetAnisotropicFilteringMode();
  // Unloads and/or uploads every live texture again, in instance-ID order (after a lost device).
  static void ReloadAll(bool unload, bool load, bool forceUnloadAll);

  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

 protected:
  // The colour space the device is told about: the stored one only when the player renders linear.
  int GetDeviceColorSpace() const;
  void SetTexelSize(float x, float y) {
    m_TexelSizeX = x;
    m_TexelSizeY = y;
  }
  void SetUVScale(float x, float y) {
    m_UVScaleX = x;
    m_UVScaleY = y;
  }

  GLTextureSettings m_TextureSettings;
  GfxTextureId m_TexID = 0;
  int m_LightmapFormat = 0;  // usage value; 6 marks a padded (never scaled) 2D texture
  int m_ColorSpace = 0;      // 0 linear, 1 sRGB-encoded pixels
  float m_UVScaleX = 1.0f;
  float m_UVScaleY = 1.0f;
  float m_TexelSizeX = 1.0f;
  float m_TexelSizeY = 1.0f;

 private:
  void CleanupTexture();
  template <class Setting>
  void SetAndApply(Setting& stored, Setting value);

  std::vector<ShaderKit::TexEnv*> m_TexEnvUsers;
};

// Device texture ID -> the texture that owns it. Kinds insert each device texture they upload; a texture's
// cleanup erases its main ID. Main thread.
using TextureObjectMap = std::map<GfxTextureId, Texture*>;
TextureObjectMap& GetTextureObjectMap();
