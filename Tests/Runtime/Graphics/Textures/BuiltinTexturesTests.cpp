#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/ClassList.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

class BuiltinTextures : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    InitializeBuiltinTextures();
  }
  static int TextureCount() { return FindAllDerivedObjects(ClassID::Texture2D, nullptr, false); }
};

TEST_F(BuiltinTextures, AreMadeOnceAndPublishedWithTheirTexelSizes) {
  const int count = TextureCount();
  InitializeBuiltinTextures();
  EXPECT_EQ(TextureCount(), count);

  const BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
  Texture2D* white = Texture2D::GetWhiteTexture();
  ASSERT_NE(white, nullptr);
  EXPECT_STREQ(white->GetName(), "white");
  EXPECT_EQ(values.GetTexEnvParam(0).GetTextureID(), white->GetTextureID());
  const Vector4f& texelSize = values.GetVectorParam(85);
  EXPECT_EQ(texelSize.x, 0.25f);
  EXPECT_EQ(texelSize.z, 4.0f);
  const Vector4f& rampSize = values.GetVectorParam(90);
  EXPECT_EQ(rampSize.z, 256.0f);
  EXPECT_EQ(rampSize.w, 2.0f);
  // "grey" is "gray" and the lightmap slots are "black".
  EXPECT_EQ(values.GetTexEnvParam(4).GetTextureID(), values.GetTexEnvParam(3).GetTextureID());
  for (int slot = 8; slot <= 11; ++slot)
    EXPECT_EQ(values.GetTexEnvParam(slot).GetTextureID(), GetBuiltinBlackTextureID());

  EXPECT_EQ(GetDefaultTextureIDForDimension(0), 0u);
  EXPECT_NE(GetDefaultTextureIDForDimension(2), 0u);
  EXPECT_EQ(GetDefaultTextureIDForDimension(5), GetDefaultTextureIDForDimension(2));
  EXPECT_EQ(GetDefaultTextureIDForDimension(6), 0u);
}

TEST_F(BuiltinTextures, WhiteSamplesWhite) {
  SetSingleTextureStage(Device(), Texture2D::GetWhiteTexture()->GetTextureID(), kCombineReplaceTexture,
                        kCombineReplaceTexture);
  DrawFullScreenTriangle(Device(), 0, 0, 0, 0);
  EXPECT_EQ(ReadPixel(10, 50), (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

TEST_F(BuiltinTextures, HaloAndAttenuationCurves) {
  Texture2D* halo = GetBuiltinHaloTexture();
  ASSERT_NE(halo, nullptr);
  EXPECT_EQ(halo->GetSettings().m_WrapMode, 1);
  const uint8_t* halo8 = halo->GetRawImageData();
  EXPECT_EQ(halo8[32 * 64 + 32], 255);
  EXPECT_EQ(halo8[32 * 64 + 48], 191);  // d = 0.25
  EXPECT_EQ(halo8[0], 0);

  Texture2D* attenuation = GetBuiltinAttenuationTexture();
  ASSERT_NE(attenuation, nullptr);
  EXPECT_EQ(attenuation->GetDataWidth(), 1024);
  const uint8_t* curve = attenuation->GetRawImageData();
  if (attenuation->GetTextureFormat() == 9) {
    uint16_t first = 0, last = 0;
    std::memcpy(&first, curve, 2);
    std::memcpy(&last, curve + 2 * 1023, 2);
    EXPECT_EQ(first, 65535);
    EXPECT_LT(last, 100);
  } else {
    EXPECT_EQ(curve[0], 255);
    EXPECT_EQ(curve[1023], 0);
  }
}

TEST_F(BuiltinTextures, RandomRotationsAreUnitVectors) {
  const BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
  const Texture2D* rotations = nullptr;
  std::vector<Object*> textures;
  FindAllDerivedObjectPointers(ClassID::Texture2D, &textures, false);
  for (Object* object : textures) {
    if (static_cast<Texture2D*>(object)->GetTextureID() == values.GetTexEnvParam(13).GetTextureID())
      rotations = static_cast<Texture2D*>(object);
  }
  ASSERT_NE(rotations, nullptr);
  const uint8_t* pixels = rotations->GetRawImageData();
  for (int i = 0; i < 16 * 16; ++i) {
    const uint8_t* p = pixels + 4 * i;
    const float c = p[0] / 127.5f - 1.0f;
    const float s = p[2] / 127.5f - 1.0f;
    EXPECT_NEAR(c * c + s * s, 1.0f, 0.02f) << i;
    EXPECT_EQ(p[3], p[0]);
    EXPECT_NEAR(p[1] + p[2], 255, 1);
  }
}

}  // namespace

namespace {

TEST_F(BuiltinTextures, DefaultCubeIsBoundForCubeProperties) {
  const GfxTextureId cube = GetDefaultTextureIDForDimension(4);
  ASSERT_NE(cube, 0u);
  auto* cubemap = dynamic_cast<Cubemap*>(GetTextureObjectMap()[cube]);
  ASSERT_NE(cubemap, nullptr);
  EXPECT_EQ(cubemap->GetSettings().m_WrapMode, 1);
  EXPECT_EQ(cubemap->GetPixel(5, 0, 0), ColorRGBAf(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
  EXPECT_EQ(GetDefaultTextureIDForDimension(3), 0u);  // OpenGL ES 2 has no volume textures
  EXPECT_EQ(Device().GetBuiltinParamValues().GetTexEnvParam(12).GetTextureID(), 0u);
}

TEST_F(BuiltinTextures, DitherMaskLayersWhereVolumesExist) {
  CleanupBuiltinTextures();
  GetDeviceCaps().supports3DTextures = true;
  {
    LogCapture log;  // the ES 2 device itself refuses the volume uploads
    InitializeBuiltinTextures();
  }
  const GfxTextureId maskID = Device().GetBuiltinParamValues().GetTexEnvParam(12).GetTextureID();
  auto* mask = dynamic_cast<Texture3D*>(GetTextureObjectMap()[maskID]);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetSettings().m_FilterMode, 0);
  const auto litPixels = [mask](int layer) {
    return std::count(mask->GetData() + layer * 16, mask->GetData() + layer * 16 + 16, uint8_t{255});
  };
  const int expected[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int layer = 0; layer < 16; ++layer)
    EXPECT_EQ(litPixels(layer), expected[layer]) << layer;
  EXPECT_EQ(mask->GetData()[16], 255);  // layer 1 lights its first pixel
  EXPECT_NE(GetDefaultTextureIDForDimension(3), 0u);
  CleanupBuiltinTextures();  // the next test makes them again for the restored device
}

}  // namespace
