#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/TextureAtlasLayout.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

AtlasTextureInfo Texture(int width, int height, int format = kTexFormatRGBA32, bool mipMaps = false) {
  return {width, height, format, mipMaps};
}

void ExpectRect(const AtlasRect& rect, float x, float y, float width, float height) {
  EXPECT_FLOAT_EQ(rect.x, x);
  EXPECT_FLOAT_EQ(rect.y, y);
  EXPECT_FLOAT_EQ(rect.width, width);
  EXPECT_FLOAT_EQ(rect.height, height);
}

TEST(AtlasNode, PaddedLeafIsSplitUnlessItFitsWithinTwicePadding) {
  AtlasNode large(0, 0, 16, 16);
  AtlasNode* placed = large.Insert(10, 10, 2, false);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->width, 12);
  EXPECT_EQ(placed->height, 12);

  AtlasNode snug(0, 0, 14, 14);
  EXPECT_EQ(snug.Insert(10, 10, 2, false), &snug);
  EXPECT_EQ(snug.Insert(1, 1, 0, false), nullptr);
}

TEST(AtlasNode, BlockAlignedSplitsStartOnMultiplesOfFour) {
  AtlasNode root(0, 0, 64, 16);
  ASSERT_NE(root.Insert(10, 16, 0, true), nullptr);
  AtlasNode* second = root.Insert(8, 16, 0, true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->x, 12);
  // Spare space under 4 pixels on both sides counts as a fit for blocks.
  AtlasNode block(0, 0, 11, 7);
  EXPECT_EQ(block.Insert(8, 4, 0, true), &block);
}

TEST(AtlasLayout, FourEqualTexturesFillTheQuadrants) {
  AtlasLayout layout;
  ASSERT_TRUE(LayoutTextureAtlas(std::vector<AtlasTextureInfo>(4, Texture(64, 64)), 2048, 0, {}, layout));
  EXPECT_EQ(layout.width, 128);
  EXPECT_EQ(layout.height, 128);
  EXPECT_EQ(layout.format, kTexFormatARGB32);
  std::vector<std::pair<float, float>> corners;
  for (const AtlasPlacement& placement : layout.placements) {
    EXPECT_FLOAT_EQ(placement.rect.width, 0.5f);
    EXPECT_FLOAT_EQ(placement.rect.height, 0.5f);
    corners.emplace_back(placement.rect.x, placement.rect.y);
  }
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}));
}

TEST(AtlasLayout, OversizedTextureIsHalvedAndTheAtlasGrows) {
  AtlasLayout layout;
  ASSERT_TRUE(LayoutTextureAtlas({Texture(300, 100)}, 256, 0, {}, layout));
  EXPECT_EQ(layout.width, 256);
  EXPECT_EQ(layout.height, 256);
  EXPECT_EQ(layout.placements[0].width, 150);
  ExpectRect(layout.placements[0].rect, 0, 0, 150.0f / 256, 100.0f / 256);
}

TEST(AtlasLayout, PaddingLiesRightAndAboveTheRectangle) {
  AtlasLayout layout;
  ASSERT_TRUE(LayoutTextureAtlas({Texture(30, 30), Texture(30, 30)}, 64, 2, {}, layout));
  EXPECT_EQ(layout.width, 64);
  for (const AtlasPlacement& placement : layout.placements) {
    EXPECT_FLOAT_EQ(placement.rect.width, 30.0f / layout.width);
    EXPECT_GE(placement.nodeWidth, 32);
  }
}

TEST(AtlasLayout, FullAtlasShrinksTexturesToThreeQuarters) {
  std::vector<AtlasTextureInfo> textures{Texture(16, 16), Texture(16, 16), Texture(16, 16),
                                         Texture(16, 16), Texture(16, 16), Texture(4, 20)};
  AtlasLayout layout;
  ASSERT_TRUE(LayoutTextureAtlas(textures, 32, 0, {}, layout));
  EXPECT_EQ(layout.width, 32);
  EXPECT_EQ(layout.placements[0].width, 9);  // two rounds: 16 -> 12 -> 9
  EXPECT_EQ(layout.placements[5].width, 4);  // four pixels or less on a side keeps its size
  EXPECT_EQ(layout.placements[5].height, 20);
}

TEST(AtlasLayout, TexturesThatNeverFitFail) {
  AtlasLayout layout;
  EXPECT_FALSE(LayoutTextureAtlas(std::vector<AtlasTextureInfo>(100, Texture(4, 4)), 8, 0, {}, layout));
}

TEST(AtlasLayout, EmptyTexturesTakeNoSpace) {
  AtlasLayout layout;
  EXPECT_FALSE(LayoutTextureAtlas({Texture(0, 64), Texture(64, 0)}, 256, 0, {}, layout));
  ASSERT_TRUE(LayoutTextureAtlas({Texture(0, 64), Texture(16, 16)}, 256, 0, {}, layout));
  EXPECT_EQ(layout.order, std::vector<int>{1});
  ExpectRect(layout.placements[0].rect, 0, 0, 0, 0);
  EXPECT_EQ(layout.width, 16);
}

TEST(AtlasLayout, FormatFollowsTheInputs) {
  struct Case {
    std::vector<AtlasTextureInfo> textures;
    AtlasFormatSupport support;
    int format;
    bool copyBlocks;
  };
  const Case cases[] = {
      {{Texture(8, 8, kTexFormatDXT1), Texture(8, 8, kTexFormatDXT1)}, {}, kTexFormatDXT1, true},
      {{Texture(8, 8, kTexFormatDXT1), Texture(8, 8, kTexFormatDXT5)}, {}, kTexFormatDXT5, true},
      {{Texture(8, 8, kTexFormatDXT1, true), Texture(8, 8, kTexFormatDXT5)}, {}, kTexFormatARGB32, false},
      {{Texture(32, 8, kTexFormatDXT1)}, {}, kTexFormatARGB32, false},  // halved to fit: no block copy
      {{Texture(8, 8, kTexFormatARGB4444), Texture(8, 8, kTexFormatRGBA4444)},
       {true, true},
       kTexFormatARGB4444,
       false},
      {{Texture(8, 8, kTexFormatRGBA4444)}, {false, true}, kTexFormatRGBA4444, false},
      {{Texture(8, 8, kTexFormatRGBA4444)}, {}, kTexFormatARGB32, false},
      {{Texture(8, 8, kTexFormatRGBA4444), Texture(8, 8)}, {true, true}, kTexFormatARGB32, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    AtlasLayout layout;
    ASSERT_TRUE(LayoutTextureAtlas(cases[i].textures, 16, 0, cases[i].support, layout)) << i;
    EXPECT_EQ(layout.format, cases[i].format) << i;
    EXPECT_EQ(layout.copyBlocks, cases[i].copyBlocks) << i;
  }
}

}  // namespace
