#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Texture.h"

// A volume texture: every level's slices back to back, uncompressed, always kept in memory and uploaded
// only on devices with volume textures.
class Texture3D : public Texture {
  ORVEX_CLASS(Texture3D, Texture)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr int kMaxSide = 1024;

  Texture3D(MemLabel label, ObjectCreationMode mode);
  ~Texture3D() override;

  bool MainThreadCleanup() override;
  void Reset() override;
  void AwakeFromLoad(int awakeMode) override;
  int GetRuntimeMemorySize() const override { return static_cast<int>(m_DataSize); }

  TextureDimension GetDimension() const override { return TextureDimension::Dim3D; }
  // The first slice of level 0, scaled into the destination.
  bool ExtractImage(ImageReference* image, int imageIndex) const override;
  int GetDataWidth() const override { return m_Width; }
  int GetDataHeight() const override { return m_Height; }
  int GetGLWidth() const override { return m_Width; }
  int GetGLHeight() const override { return m_Height; }
  bool HasMipMap() const override { return m_MipMap; }
  int CountMipMaps() const override;
  void UnloadFromGfxDevice(bool forceUnloadAll) override;
  void UploadToGfxDevice() override { UploadTexture(true); }

  // New storage, every byte 0xCD. False, with an error and the old data kept, for sizes that are not powers
  // of two or above 1024 and for formats other than the uncompressed ones up to 9.
  bool InitTexture(int width, int height, int depth, int format, bool mipMap);
  void Apply(bool updateMipMaps);
  // False, uploading nothing, when the device has no volume textures.
  bool UploadTexture(bool force);
  void RebuildMipMap();

  int GetDepth() const { return m_Depth; }
  int GetFormat() const { return m_Format; }
  uint32_t GetDataSize() const { return m_DataSize; }
  uint8_t* GetData() const { return m_Data; }

 private:
  void FreeData();
  void DeleteDeviceTexture();
  // The bytes every level needs, for the stored sizes and format.
  int64_t LevelsSize() const;

  int m_Width = 0;
  int m_Height = 0;
  int m_Depth = 0;
  int m_Format = 5;
  uint8_t* m_Data = nullptr;
  uint32_t m_DataSize = 0;
  bool m_MipMap = false;
  bool m_Uploaded = false;
};
