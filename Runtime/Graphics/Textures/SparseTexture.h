#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Texture.h"

// A tiled texture's description: size, mip count, format and sampler settings, stored and serialized.
// Nothing here fills or uploads it; a device texture it was given is deleted with it.
class SparseTexture : public Texture {
  ORVEX_CLASS(SparseTexture, Texture)
  ORVEX_DECLARE_TRANSFER

 public:
  SparseTexture(MemLabel label, ObjectCreationMode mode);
  ~SparseTexture() override;

  bool MainThreadCleanup() override;

  int GetDataWidth() const override { return m_Width; }
  int GetDataHeight() const override { return m_Height; }
  bool HasMipMap() const override { return m_MipCount > 1; }
  int CountMipMaps() const override { return m_MipCount; }
  void UnloadFromGfxDevice(bool forceUnloadAll) override;
  void UploadToGfxDevice() override {}

  int GetFormat() const { return m_Format; }

 private:
  void DeleteDeviceTexture();

  int m_Width = 0;
  int m_Height = 0;
  int m_MipCount = 1;
  // Part of a sparse texture's description that nothing here reads (nor stores: they are not serialized).
  [[maybe_unused]] int m_TileWidth = 1;
  [[maybe_unused]] int m_TileHeight = 1;
  int m_Format = 5;
  bool m_Created = false;
};
