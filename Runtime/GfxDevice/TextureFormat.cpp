#include "Runtime/GfxDevice/TextureFormat.h"

#include <array>
#include <cstddef>

namespace {

constexpr int32_t kTextureFormatCount = 60;

constexpr std::array<uint8_t, kTextureFormatCount> kBytesPerPixel = [] {
  std::array<uint8_t, kTextureFormatCount> bytes{};
  bytes[1] = 1;
  bytes[2] = 2;
  bytes[3] = 3;
  bytes[4] = 4;
  bytes[5] = 4;
  bytes[6] = 16;
  bytes[7] = 2;
  bytes[8] = 3;
  bytes[9] = 2;
  bytes[13] = 2;
  bytes[14] = 4;
  bytes[17] = 8;
  return bytes;
}();

constexpr bool InRange(int32_t value, int32_t first, int32_t last) {
  return value >= first && value <= last;
}

// The 4x4 block-compressed formats.
bool IsFourByFourBlockFormat(int32_t format) {
  return InRange(format, 10, 12) || InRange(format, 34, 36) || InRange(format, 41, 47);
}

}  // namespace

int GetBytesFromTextureFormat(int32_t format) {
  // The format comes from texture data: a value past the table is an unknown format, not an index.
  if (!InRange(format, 0, kTextureFormatCount - 1)) return 0;
  return kBytesPerPixel[static_cast<size_t>(format)];
}

int GetRowBytesFromWidthAndFormat(int width, int32_t format) {
  const uint32_t rowBytes =
      static_cast<uint32_t>(width) * static_cast<uint32_t>(GetBytesFromTextureFormat(format));
  return static_cast<int>(rowBytes);
}

bool IsKnownTextureFormat(int32_t format) {
  return InRange(format, 1, 14) || format == 17 || InRange(format, 30, 36) || InRange(format, 38, 59);
}

int GetTextureFormatBlockSize(int32_t format) {
  return IsFourByFourBlockFormat(format) ? 4 : 1;
}

int GetMinimumTextureSizeForFormat(int32_t format) {
  if (InRange(format, 30, 31)) return 16;
  if (InRange(format, 32, 33)) return 8;
  return IsFourByFourBlockFormat(format) ? 4 : 1;
}

bool IsDepthRenderTextureFormat(int32_t renderTextureFormat) {
  return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool RenderTextureFormatNeedsPointFilter(int32_t renderTextureFormat) {
  switch (renderTextureFormat) {
    case 1:
    case 2:
    case 3:
    case 13:
    case 15:
      return true;
    default:
      return false;
  }
}
