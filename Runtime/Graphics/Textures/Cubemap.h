#pragma once

#include <vector>

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/PPtr.h"

// A 2D texture with six square faces (image i is face i) uploaded as one device cube texture. Pixel
// access, readability and pending uploads are the 2D texture's; uploads always clamp.
class Cubemap : public Texture2D {
  ORVEX_CLASS(Cubemap, Texture2D)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr int kFaceCount = 6;

  Cubemap(MemLabel label, ObjectCreationMode mode);

  TextureDimension GetDimension() const override { return TextureDimension::DimCube; }
  // Power-of-two square faces only; the image count is always six.
  bool InitTexture(int width, int height, int format, int flags, int imageCount) override;
  void UploadTexture(bool force) override;
  void RebuildMipMap() override;

 private:
  // The textures the faces were made from; kept for the editor's sake, unused at run time.
  std::vector<PPtr<Texture2D>> m_SourceTextures;
};
