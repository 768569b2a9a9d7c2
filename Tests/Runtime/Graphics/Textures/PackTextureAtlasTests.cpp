#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/TextureAtlasLayout.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/PackTextureAtlas.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/ClassList.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

class PackTextureAtlasTest : public GLES20DeviceTest {
 protected:
  void TearDown() override {
    for (Texture2D* texture : m_Made)
      Object::DestroySingleObject(texture);
    GLES20DeviceTest::TearDown();
  }

  Texture2D* Make(int width, int height, int format = kTexFormatRGBA32, bool mipMap = false) {
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    m_Made.push_back(texture);
    EXPECT_TRUE(texture->InitTexture(width, height, format, mipMap ? Texture2D::kMipMapFlag : 0, 1));
    return texture;
  }

  Texture2D* Filled(int width, int height, const ColorRGBAf& color, bool mipMap = false) {
    Texture2D* texture = Make(width, height, kTexFormatRGBA32, mipMap);
    const std::vector<ColorRGBAf> colors(static_cast<size_t>(width) * height, color);
    texture->SetPixels(0, 0, width, height, static_cast<int>(colors.size()), colors.data(), 0, 0);
    if (mipMap) texture->RebuildMipMap();
    return texture;
  }

  // The atlas colour in the middle of a rectangle.
  static ColorRGBAf CentreOf(const Texture2D& atlas, const AtlasRect& rect) {
    const int x = static_cast<int>((rect.x + rect.width / 2) * static_cast<float>(atlas.GetDataWidth()));
    const int y = static_cast<int>((rect.y + rect.height / 2) * static_cast<float>(atlas.GetDataHeight()));
    return atlas.GetPixel(0, x, y);
  }

  std::vector<Texture2D*> m_Made;
};

TEST_F(PackTextureAtlasTest, FourSquaresFillTheQuadrants) {
  const ColorRGBAf colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  std::vector<Texture2D*> inputs;
  for (const ColorRGBAf& color : colors)
    inputs.push_back(Filled(64, 64, color));
  inputs.push_back(inputs[1]);  // the same texture again shares its place
  inputs.push_back(nullptr);
  Texture2D* atlas = Make(4, 4);
  std::vector<AtlasRect> rects(inputs.size(), AtlasRect{9, 9, 9, 9});

  ASSERT_TRUE(PackTextureAtlas(atlas, 2048, static_cast<int>(inputs.size()), inputs.data(), rects.data(), 0,
                               true, false));
  EXPECT_EQ(atlas->GetDataWidth(), 128);
  EXPECT_EQ(atlas->GetDataHeight(), 128);
  EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
  EXPECT_TRUE(atlas->IsUploaded());
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(rects[i].width, 0.5f);
    EXPECT_FLOAT_EQ(rects[i].height, 0.5f);
    corners.emplace_back(rects[i].x, rects[i].y);
    EXPECT_EQ(CentreOf(*atlas, rects[i]), colors[i]) << i;
  }
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}));
  EXPECT_EQ(std::memcmp(&rects[4], &rects[1], sizeof(AtlasRect)), 0);
  EXPECT_FLOAT_EQ(rects[5].width, 0.0f);
  EXPECT_FLOAT_EQ(rects[5].x, 0.0f);
}

TEST_F(PackTextureAtlasTest, TooWideTexturesAreHalvedAndScaledIn) {
  Texture2D* wide = Filled(300, 100, ColorRGBAf(0, 1, 1, 1));
  Texture2D* atlas = Make(4, 4);
  AtlasRect rect;
  ASSERT_TRUE(PackTextureAtlas(atlas, 256, 1, &wide, &rect, 0, false, false));
  EXPECT_EQ(atlas->GetDataWidth(), 256);
  EXPECT_EQ(atlas->GetDataHeight(), 256);
  EXPECT_FLOAT_EQ(rect.x, 0.0f);
  EXPECT_FLOAT_EQ(rect.width, 150.0f / 256.0f);
  EXPECT_FLOAT_EQ(rect.height, 100.0f / 256.0f);
  EXPECT_EQ(atlas->GetPixel(0, 149, 99), ColorRGBAf(0, 1, 1, 1));
  EXPECT_EQ(atlas->GetPixel(0, 151, 10), ColorRGBAf(0, 0, 0, 0));  // the rest of the atlas is cleared
  EXPECT_FALSE(atlas->IsUploaded());
}

TEST_F(PackTextureAtlasTest, DXTBlocksAreCopiedAndDXT1Widened) {
  Texture2D* dxt5 = Make(8, 8, kTexFormatDXT5);
  Texture2D* dxt1 = Make(8, 8, kTexFormatDXT1);
  for (int i = 0; i < dxt5->GetCompleteImageSize(); ++i)
    dxt5->GetRawImageData()[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < dxt1->GetCompleteImageSize(); ++i)
    dxt1->GetRawImageData()[i] = static_cast<uint8_t>(0x80 + i);
  Texture2D* inputs[] = {dxt5, dxt1};
  Texture2D* atlas = Make(4, 4);
  AtlasRect rects[2];
  ASSERT_TRUE(PackTextureAtlas(atlas, 2048, 2, inputs, rects, 0, false, false));
  ASSERT_EQ(atlas->GetTextureFormat(), kTexFormatDXT5);
  ASSERT_EQ(atlas->GetDataWidth(), 16);
  ASSERT_EQ(atlas->GetDataHeight(), 8);
  EXPECT_FLOAT_EQ(rects[1].x, 0.5f);

  // A row of the 16-wide atlas holds four 16-byte blocks: the DXT5 texture's two, then the DXT1 texture's.
  const uint8_t* data = atlas->GetRawImageData();
  EXPECT_EQ(std::memcmp(data, dxt5->GetRawImageData(), 32), 0);
  EXPECT_EQ(std::memcmp(data + 64, dxt5->GetRawImageData() + 32, 32), 0);
  const std::vector<uint8_t> opaque(8, 0xFF);
  EXPECT_EQ(std::memcmp(data + 32, opaque.data(), 8), 0);
  EXPECT_EQ(std::memcmp(data + 40, dxt1->GetRawImageData(), 8), 0);
  EXPECT_EQ(std::memcmp(data + 56, dxt1->GetRawImageData() + 8, 8), 0);
}

TEST_F(PackTextureAtlasTest, MixedMipLayoutsBlitEveryLevelTheTexturesHave) {
  Texture2D* mipmapped = Filled(16, 16, ColorRGBAf(1, 0, 0, 1), true);
  Texture2D* plain = Filled(16, 16, ColorRGBAf(0, 0, 1, 1));
  Texture2D* inputs[] = {mipmapped, plain};
  Texture2D* atlas = Make(4, 4);
  AtlasRect rects[2];
  ASSERT_TRUE(PackTextureAtlas(atlas, 2048, 2, inputs, rects, 0, false, false));
  EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
  ASSERT_TRUE(atlas->HasMipMap());
  ColorRGBAf level1[2];
  for (int i = 0; i < 2; ++i) {
    const int x = static_cast<int>(rects[i].x * static_cast<float>(atlas->GetDataWidth())) / 2;
    ASSERT_TRUE(atlas->GetPixels(x + 1, 1, 1, 1, 1, &level1[i], 0));
  }
  EXPECT_EQ(level1[0], ColorRGBAf(1, 0, 0, 1));
  EXPECT_EQ(level1[1], ColorRGBAf(0, 0, 0, 0));  // the plain texture has no level to copy

  ASSERT_TRUE(PackTextureAtlas(atlas, 2048, 2, inputs, rects, 0, true, true));
  EXPECT_TRUE(atlas->IsUploaded());
  EXPECT_FALSE(atlas->IsReadable());
}

}  // namespace
