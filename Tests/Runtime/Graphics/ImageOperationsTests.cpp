#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

TEST(ImageSizes, MipCountsAndLevelSizes) {
  EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
  EXPECT_EQ(CalculateMipMapCount(256, 64, 1), 9);
  EXPECT_EQ(CalculateMipMapCount(300, 1, 1), 9);
  EXPECT_EQ(CalculateMipMapCount(0, 0, 0), 0);
  struct Case {
    int width, height, format, bytes;
  };
  for (const Case& c :
       {Case{1, 1, 10, 8}, Case{5, 5, 12, 64}, Case{8, 8, 30, 32}, Case{8, 8, 32, 32}, Case{2, 2, 34, 8},
        Case{2, 2, 47, 16}, Case{10, 10, 49, 64}, Case{3, 3, kTexFormatRGB24, 27}, Case{6, 6, 45, 18},
        Case{4, 4, 39, 0}, Case{100000, 100000, kTexFormatRGBA32, 0}})
    EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.bytes) << c.format;
  EXPECT_EQ(CalculateImageSizeFor32BitUpload(3, 3, kTexFormatRGB24), 36);
  EXPECT_EQ(CalculateImageMipMapSize(4, 2, kTexFormatRGBA32, 3), 32 + 8 + 4);
  EXPECT_EQ(CalculateImageMipMapSize(4, 2, kTexFormatRGBA32, 0), 0);
  EXPECT_EQ(CalculateFullMipChainSize(4, 4, kTexFormatRGBA32), 64 + 16 + 4);
}

TEST(MipGeneration, PlaneLevelsAverageBlocks) {
  std::vector<uint8_t> data(16 + 4 + 1);
  const uint8_t level0[16] = {0, 100, 10, 10, 100, 200, 10, 10, 0, 0, 0, 0, 0, 0, 0, 40};
  std::memcpy(data.data(), level0, 16);
  GenerateMipMaps(data.data(), 4, 4, 1, kTexFormatAlpha8);
  EXPECT_EQ((std::vector<uint8_t>(data.begin() + 16, data.end())),
            (std::vector<uint8_t>{100, 10, 0, 10, 30}));
}

TEST(MipGeneration, VolumeLevelsAverageSlicePairsAndDropAnOddLast) {
  // 4×4×3 Alpha8: slices 0, 1, 2 filled with 10, 30, 250; level 1 is 2×2×1.
  std::vector<uint8_t> data(48 + 4 + 1, 0);
  std::memset(data.data(), 10, 16);
  std::memset(data.data() + 16, 30, 16);
  std::memset(data.data() + 32, 250, 16);
  GenerateMipMaps(data.data(), 4, 4, 3, kTexFormatAlpha8);
  EXPECT_EQ((std::vector<uint8_t>(data.begin() + 48, data.begin() + 52)), std::vector<uint8_t>(4, 20));
  EXPECT_EQ(data[52], 20);
}

TEST(BlockUtilities, PaddingAndBlockCopies) {
  Image image(4, 4, kTexFormatAlpha8);
  const uint8_t used[4] = {1, 2, 3, 4};  // rows 0 and 1: (1, 2) and (3, 4)
  image.GetRowPtr(0)[0] = used[0], image.GetRowPtr(0)[1] = used[1];
  image.GetRowPtr(1)[0] = used[2], image.GetRowPtr(1)[1] = used[3];
  PadImageBorder(image, 2, 2);
  const std::vector<uint8_t> expected = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4, 3, 4, 4, 4};
  EXPECT_EQ(std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 16), expected);

  std::vector<uint8_t> block(8, 0xAB), destination(32, 0xEE);
  CopyCompressedImageBlocks(10, block.data(), 4, 4, destination.data(), 8, 8, 1);
  EXPECT_EQ(std::vector<uint8_t>(destination.begin(), destination.begin() + 8), block);
  EXPECT_EQ(std::vector<uint8_t>(destination.begin() + 8, destination.end()), std::vector<uint8_t>(24, 0));

  std::vector<uint8_t> dxt5(32, 0);
  const std::vector<uint8_t> dxt1 = {1, 2, 3, 4, 5, 6, 7, 8};
  ConvertDXT1BlocksToDXT5(dxt1.data(), 4, 4, dxt5.data(), 8);
  EXPECT_EQ(std::vector<uint8_t>(dxt5.begin(), dxt5.begin() + 8), std::vector<uint8_t>(8, 0xFF));
  EXPECT_EQ(std::vector<uint8_t>(dxt5.begin() + 8, dxt5.begin() + 16), dxt1);
}

}  // namespace
