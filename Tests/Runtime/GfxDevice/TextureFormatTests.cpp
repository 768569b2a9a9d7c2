#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

namespace {

struct TextureFormatRow {
  int32_t format;
  int bytesPerPixel;
  bool known;
  int blockSize;
  int minimumSize;
};

// Every format the tables cover, and the unknown values just outside them.
constexpr TextureFormatRow kTextureFormats[] = {
    {-1, 0, false, 1, 1}, {0, 0, false, 1, 1},  {1, 1, true, 1, 1},     {2, 2, true, 1, 1},
    {3, 3, true, 1, 1},   {4, 4, true, 1, 1},   {5, 4, true, 1, 1},     {6, 16, true, 1, 1},
    {7, 2, true, 1, 1},   {8, 3, true, 1, 1},   {9, 2, true, 1, 1},     {10, 0, true, 4, 4},
    {11, 0, true, 4, 4},  {12, 0, true, 4, 4},  {13, 2, true, 1, 1},    {14, 4, true, 1, 1},
    {15, 0, false, 1, 1}, {16, 0, false, 1, 1}, {17, 8, true, 1, 1},    {18, 0, false, 1, 1},
    {19, 0, false, 1, 1}, {20, 0, false, 1, 1}, {21, 0, false, 1, 1},   {22, 0, false, 1, 1},
    {23, 0, false, 1, 1}, {24, 0, false, 1, 1}, {25, 0, false, 1, 1},   {26, 0, false, 1, 1},
    {27, 0, false, 1, 1}, {28, 0, false, 1, 1}, {29, 0, false, 1, 1},   {30, 0, true, 1, 16},
    {31, 0, true, 1, 16}, {32, 0, true, 1, 8},  {33, 0, true, 1, 8},    {34, 0, true, 4, 4},
    {35, 0, true, 4, 4},  {36, 0, true, 4, 4},  {37, 0, false, 1, 1},   {38, 0, true, 1, 1},
    {39, 0, true, 1, 1},  {40, 0, true, 1, 1},  {41, 0, true, 4, 4},    {42, 0, true, 4, 4},
    {43, 0, true, 4, 4},  {44, 0, true, 4, 4},  {45, 0, true, 4, 4},    {46, 0, true, 4, 4},
    {47, 0, true, 4, 4},  {48, 0, true, 1, 1},  {49, 0, true, 1, 1},    {50, 0, true, 1, 1},
    {51, 0, true, 1, 1},  {52, 0, true, 1, 1},  {53, 0, true, 1, 1},    {54, 0, true, 1, 1},
    {55, 0, true, 1, 1},  {56, 0, true, 1, 1},  {57, 0, true, 1, 1},    {58, 0, true, 1, 1},
    {59, 0, true, 1, 1},  {60, 0, false, 1, 1}, {1000, 0, false, 1, 1},
};

TEST(TextureFormat, EveryFormatHasItsSizesAndKnownFlag) {
  for (const TextureFormatRow& row : kTextureFormats) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(row.bytesPerPixel, GetBytesFromTextureFormat(row.format));
    EXPECT_EQ(row.known, IsKnownTextureFormat(row.format));
    EXPECT_EQ(row.blockSize, GetTextureFormatBlockSize(row.format));
    EXPECT_EQ(row.minimumSize, GetMinimumTextureSizeForFormat(row.format));
    EXPECT_EQ(row.bytesPerPixel * 37, GetRowBytesFromWidthAndFormat(37, row.format));
  }
}

TEST(TextureFormat, RowBytesWrapAsThirtyTwoBitArithmetic) {
  // 0x10000000 pixels of 16 bytes overflow 32 bits back to 0 instead of being undefined.
  EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(0x10000000, 6));
  EXPECT_EQ(-16, GetRowBytesFromWidthAndFormat(-1, 6));
}

TEST(TextureFormat, ImagesArePaddedBySixteenBytes) {
  EXPECT_EQ(16, ImageAllocationPadding());
}

TEST(TextureFormat, RenderTextureFormatsThatAreDepthOrNeedPointFiltering) {
  for (int32_t format = -1; format <= 21; ++format) {
    SCOPED_TRACE(format);
    EXPECT_EQ(format == 1 || format == 3, IsDepthRenderTextureFormat(format));
    const bool pointFiltered = format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
    EXPECT_EQ(pointFiltered, RenderTextureFormatNeedsPointFilter(format));
  }
}

}  // namespace
